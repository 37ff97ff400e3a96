// The keyboard hold on its own Xlib connection. Errors on it (a window that
// went away before it was asked about) are taken quietly by the process's X
// error handler; a server that went leaves nothing to give back.
#include "platform/x11_keyboard_hold.h"

#include "platform/clock.h"
#include "platform/window.h"
#include "platform/x11_server_loss.h"
#include "platform/x11_windows.h"

#include <X11/Xlib.h>

#include <bitset>
#include <mutex>

namespace platform {

namespace {

// A grab another client holds (a window manager's menu, say) is asked for
// this often before the first window is made, this far apart; then at each
// poll.
constexpr int kFirstGrabTries = 10;
constexpr uint32_t kGrabRetryMs = 10;

} // namespace

struct KeyboardHold::Impl {
    Display* display = nullptr;
    ::Window root = 0;
    bool grab = false;
    bool grabbed = false;
    bool givenBack = false;
    ::Window focus = None; // where the focus was, and how it reverted
    int revert = RevertToPointerRoot;
    std::vector<::Window> windows;
    std::bitset<256> pressed; // keys whose press came to the hold

    ~Impl();
    bool TryGrab();
    void TakeKeys(std::vector<Event>& out);
    bool FocusUsable();
    void GiveBack();
};

namespace {

// The hold that is taken, for an end from another thread; every use of a
// hold takes the lock.
std::mutex gMutex;
KeyboardHold::Impl* gTaken = nullptr;
int gLent = 0; // KeyboardLent objects alive

} // namespace

KeyboardHold::Impl::~Impl() {
    if (!display) return;
    XCloseDisplay(display);
    SetQuietXConnection(display, false);
    SurviveXServerLoss(display, false);
}

bool KeyboardHold::Impl::TryGrab() {
    // Every key to the hold, whatever window has the focus: the saver ends
    // on any of them, and none of them is for another program.
    grabbed = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) ==
              GrabSuccess;
    return grabbed;
}

void KeyboardHold::Impl::TakeKeys(std::vector<Event>& out) {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != KeyPress && event.type != KeyRelease) continue;
        const unsigned code = event.xkey.keycode % pressed.size();
        if (event.type == KeyRelease && !pressed[code]) continue;
        pressed[code] = event.type == KeyPress;
        Event key;
        key.type = event.type == KeyPress ? EventType::KeyDown : EventType::KeyUp;
        key.timestamp = TickCount();
        out.push_back(key);
    }
}

bool KeyboardHold::Impl::FocusUsable() {
    if (focus == PointerRoot) return true;
    if (focus == None) return false;
    // A focus window must be viewable; one that went is no place for it.
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, focus, &attributes) && attributes.map_state == IsViewable;
}

void KeyboardHold::Impl::GiveBack() {
    if (givenBack) return;
    givenBack = true;
    if (XServerLost()) return; // nothing left to give back to
    // The windows first: the screen is the user's again at once, whatever
    // the rest of the end costs. The one with the focus takes it along as
    // it goes (it reverts to no window), so the focus is set after them.
    const int screen = DefaultScreen(display);
    for (const ::Window window : windows)
        XWithdrawWindow(display, window, screen);
    if (grabbed) XUngrabKeyboard(display, CurrentTime);
    grabbed = false;
    if (FocusUsable()) XSetInputFocus(display, focus, revert, CurrentTime);
    // No window has it (the one that had it went, or went just now): keys
    // then go to the window under the pointer, as the server starts. A
    // window manager that gave it to a window of its choosing is left so.
    ::Window now = None;
    int nowRevert = 0;
    XGetInputFocus(display, &now, &nowRevert);
    if (now == None) XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}

KeyboardHold::KeyboardHold(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    gTaken = impl_.get();
}

KeyboardHold::~KeyboardHold() {
    std::lock_guard lock(gMutex);
    impl_->GiveBack();
    if (gTaken == impl_.get()) gTaken = nullptr;
    impl_.reset();
}

std::unique_ptr<KeyboardHold> KeyboardHold::Take(bool grab) {
    if (!VideoOnX11() || XServerLost()) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->display = XOpenDisplay(nullptr);
    if (!impl->display) return nullptr;
    SetQuietXConnection(impl->display, true);
    SurviveXServerLoss(impl->display, true);
    impl->root = DefaultRootWindow(impl->display);
    impl->grab = grab;
    XGetInputFocus(impl->display, &impl->focus, &impl->revert);
    if (grab)
        for (int tries = 1; !impl->TryGrab() && tries < kFirstGrabTries; ++tries)
            SleepMilliseconds(kGrabRetryMs);
    if (XServerLost()) return nullptr;
    std::lock_guard lock(gMutex);
    return std::unique_ptr<KeyboardHold>(new KeyboardHold(std::move(impl)));
}

void KeyboardHold::AddWindow(uint64_t x11Window) {
    if (x11Window == 0 || x11Window > 0xFFFFFFFFu) return; // X ids are 32-bit
    std::lock_guard lock(gMutex);
    impl_->windows.push_back(::Window(x11Window));
}

bool KeyboardHold::Grabbed() const {
    std::lock_guard lock(gMutex);
    return impl_->grabbed;
}

void KeyboardHold::Poll(std::vector<Event>& out) {
    std::lock_guard lock(gMutex);
    Impl& hold = *impl_;
    if (hold.givenBack || XServerLost()) return;
    if (hold.grab && !hold.grabbed && gLent == 0) hold.TryGrab();
    hold.TakeKeys(out);
}

void KeyboardHold::GiveBack() {
    std::lock_guard lock(gMutex);
    impl_->GiveBack();
}

KeyboardLent::KeyboardLent() {
    std::lock_guard lock(gMutex);
    ++gLent;
    KeyboardHold::Impl* hold = gTaken;
    if (!hold || !hold->grabbed || hold->givenBack || XServerLost()) return;
    XUngrabKeyboard(hold->display, CurrentTime);
    XSync(hold->display, False);
    hold->grabbed = false;
}

KeyboardLent::~KeyboardLent() {
    std::lock_guard lock(gMutex);
    --gLent;
}

void GiveBackKeyboardHoldAtExit() {
    std::unique_lock lock(gMutex, std::try_to_lock);
    if (lock && gTaken) gTaken->GiveBack();
}

} // namespace platform
