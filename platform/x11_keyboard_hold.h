// A full-screen screen saver's hold on the keyboard, and the input focus it
// gives back, on an Xlib connection of its own.
//
// X sends a key to the window with the input focus. A saver whose windows
// take the focus as they map loses a key typed before they have it (it goes
// to the window that had it), and with no window manager its windows leave
// the focus to no window as they go (keys typed afterwards reach no
// program), for putting the focus back is the window manager's work. So the
// hold:
// - notes where the focus is before the saver's first window is made;
// - takes the keyboard (an active grab on the root window, as screen savers
//   do) before that window maps, so that every key from then on comes to the
//   hold, wherever the focus is; a grab that another client holds is asked
//   for again at each poll, until it is had;
// - as the saver ends, takes the saver's windows off the screen, lets go of
//   the keyboard and puts the focus back where it was (where that window is
//   gone, PointerRoot), in that order on its one connection, and waits until
//   the X server has done it.
#pragma once

#include "platform/events.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class KeyboardHold {
public:
    // Notes the focus and, with `grab`, takes the keyboard, waiting a moment
    // for a grab another client holds. Without `grab` only the focus is
    // given back (a desktop showing the saver takes no keyboard). Null where
    // the program's windows are not X windows or the X server cannot be
    // reached.
    static std::unique_ptr<KeyboardHold> Take(bool grab);
    // Gives back, unless that was done.
    ~KeyboardHold();
    KeyboardHold(const KeyboardHold&) = delete;
    KeyboardHold& operator=(const KeyboardHold&) = delete;

    // A window of the program's own (its X11 id; 0 is ignored) that leaves
    // the screen when the hold is given back.
    void AddWindow(uint64_t x11Window);
    // Whether the keyboard is held now.
    bool Grabbed() const;
    // Appends a KeyDown for each key pressed since the last poll, and a
    // KeyUp for each release of a key pressed so (not for one held down
    // before: the key that started the program). Which key it was is not
    // told (ScanUnknown): to a screen saver every key is its end. While the
    // keyboard is not held, asks for it again.
    void Poll(std::vector<Event>& out);
    // The windows off the screen, the keyboard let go and the focus back;
    // done by the X server when this returns. Once: later calls do nothing.
    void GiveBack();

    struct Impl;

private:
    explicit KeyboardHold(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// While one lives, the keyboard that the hold took is lent out: a message
// box the program shows meanwhile (a warning over the screen saver) takes
// the keys its buttons answer to, as it would without the hold. The hold
// takes the keyboard again at its first poll after the last one goes.
class KeyboardLent {
public:
    KeyboardLent();
    ~KeyboardLent();
    KeyboardLent(const KeyboardLent&) = delete;
    KeyboardLent& operator=(const KeyboardLent&) = delete;
};

// Gives back the hold that is taken, from any thread, also while another
// thread is stuck: for a process that ends before its orderly end came (the
// exit watchdog, a fatal error). A hold in use on another thread just then
// is left to the end of the process.
void GiveBackKeyboardHoldAtExit();

} // namespace platform
