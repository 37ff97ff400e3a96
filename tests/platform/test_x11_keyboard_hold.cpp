// The screen saver's hold on the keyboard, on an X server of the test's
// own: it lends the keyboard to a message box for the box's life and takes
// it again afterwards.
#include "platform/window.h"
#include "platform/x11_keyboard_hold.h"
#include "tests/desktop/app/private_x_server.h"

// Before Xlib, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <vector>

namespace {

// Whether another client (a box) can take the keyboard just now.
bool AnotherClientGrabs(Display* other) {
    const bool grabbed = XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync,
                                       GrabModeAsync, CurrentTime) == GrabSuccess;
    if (grabbed) XUngrabKeyboard(other, CurrentTime);
    XSync(other, False);
    return grabbed;
}

// In a process of its own (a death test): the video system starts once per
// process. Exit codes: 0 all held, 2 and up the first check that failed.
[[noreturn]] void LendTheKeyboard(const std::string& displayName) {
    setenv("DISPLAY", displayName.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (!platform::StartVideo()) std::_Exit(2);
    Display* other = XOpenDisplay(displayName.c_str());
    auto hold = platform::KeyboardHold::Take(true);
    if (!other || !hold || !hold->Grabbed()) std::_Exit(3);
    if (AnotherClientGrabs(other)) std::_Exit(4);
    std::vector<platform::Event> keys;
    {
        const platform::KeyboardLent lent;
        if (!AnotherClientGrabs(other)) std::_Exit(5);
        hold->Poll(keys); // the box still has it
        if (hold->Grabbed()) std::_Exit(6);
    }
    hold->Poll(keys);
    if (!hold->Grabbed() || AnotherClientGrabs(other)) std::_Exit(7);
    std::_Exit(0);
}

} // namespace

TEST(X11KeyboardHold, LendsTheKeyboardToABoxAndTakesItBackAfter) {
    app_test::PrivateXServer server;
    if (server.Name().empty()) GTEST_SKIP() << "Xvfb is not installed";
    EXPECT_EXIT(LendTheKeyboard(server.Name()), testing::ExitedWithCode(0), "");
}
