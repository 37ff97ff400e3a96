// The window the program draws into: one that another program made and
// handed over by its X11 id (the desktop host, the screensaver host, the
// window of window mode), or one of the program's own (the screensaver's
// full-screen window, the stand-in host of "--window").
#pragma once

#include <cstdint>
#include <vector>

#include "platform/events.h"

namespace platform {
class Window;
}

namespace lumivane {

// The smallest side of a window that is drawn into. Toolkits often make a
// window 1 x 1 and size it afterwards, and its owner may shrink it for a
// moment: a window smaller on either side shows nothing worth drawing (and
// leaves no render size in normal quality), so it counts as covered until
// its owner makes it bigger.
inline constexpr int kSmallestDrawnSide = 8;

inline bool TooSmallToDraw(int width, int height) {
    return width < kSmallestDrawnSide || height < kSmallestDrawnSide;
}

class HostWindow {
public:
    virtual ~HostWindow() = default;
    // The number logs show: the X11 id, or the program's own window number.
    virtual uint64_t Handle() const = 0;
    // False once the window is gone.
    virtual bool Exists() = 0;
    // The client area's size; false when the window is gone.
    virtual bool ClientSize(int& width, int& height) = 0;
    // Nothing of it can be seen: hidden, minimised, or all of it behind
    // other windows.
    virtual bool IsCovered() = 0;
    // The program's own window behind it, for the display to draw into;
    // null for a window of another program (the display then draws into
    // the X11 window of Handle()).
    virtual platform::Window* OwnWindow() { return nullptr; }
    // What the pointer did over a window of another program since the last
    // call, read without taking its input from that program (nobody sends
    // us that window's input). The program's own windows add nothing: their
    // input comes through the event queue.
    virtual void SharedPointerEvents(std::vector<platform::Event>& out) { (void)out; }
    // The keys typed since the last call while the program's screen saver
    // holds the keyboard: they come to the hold, not to a window's events.
    virtual void HeldKeyEvents(std::vector<platform::Event>& out) { (void)out; }
    // The program ends: its windows leave the screen at once, and the
    // keyboard and the focus go back where they were, before the rest
    // (sound, graphics, settings) is closed. The windows stay made for the
    // display until it closes. Nothing for a window of another program.
    virtual void GiveBackScreen() {}
};

} // namespace lumivane
