// The X server going away under a process that handles it: told once, the
// connections it marked go on (their calls fail at once) so it can end in
// its own order, and a loss met on any other connection ends it through its
// own end instead of Xlib's exit(1); so does a last protocol error that the
// server sent as it went, while any other error keeps Xlib's handling.
#include "platform/x11_server_loss.h"
#include "platform/x11_windows.h"
#include "tests/desktop/app/private_x_server.h"

// Before Xlib, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Runs in a process of its own (a death test): the handler is the
// process's. Exit codes: 0 it went on, 3 its own end, 2 and 4 a failed
// check.
[[noreturn]] void LoseTheServer(app_test::PrivateXServer& server, bool survive) {
    platform::HandleXServerLoss({[] { std::fputs("lost\n", stderr); },
                                 [] {
                                     std::fputs("ending\n", stderr);
                                     std::_Exit(3);
                                 }});
    Display* x = XOpenDisplay(server.Name().c_str());
    if (!x) std::_Exit(2);
    platform::SurviveXServerLoss(x, survive);
    server.Stop();
    XSync(x, False); // meets the loss
    XSync(x, False); // fails at once
    if (!platform::XServerLost()) std::_Exit(4);
    std::fputs("went on\n", stderr);
    std::_Exit(0);
}

} // namespace

TEST(X11ServerLoss, AMarkedConnectionGoesOnAndAnyOtherEndsThroughTheProgramsEnd) {
    app_test::PrivateXServer kept, other;
    if (kept.Name().empty() || other.Name().empty()) GTEST_SKIP() << "Xvfb is not installed";
    EXPECT_EXIT(LoseTheServer(kept, true), testing::ExitedWithCode(0), "^lost\nwent on\n$");
    EXPECT_EXIT(LoseTheServer(other, false), testing::ExitedWithCode(3), "^lost\nending\n$");
}

namespace {

// Runs in a process of its own: a request the server refuses, with the
// server going (`serverGoes`) a moment after its error came, while the
// error is taken. Exit codes as above.
[[noreturn]] void ErrorFromTheServer(app_test::PrivateXServer& server, bool serverGoes) {
    platform::HandleXServerLoss({[] { std::fputs("lost\n", stderr); },
                                 [] {
                                     std::fputs("ending\n", stderr);
                                     std::_Exit(3);
                                 }});
    Display* x = XOpenDisplay(server.Name().c_str());
    if (!x) std::_Exit(2);
    // The server answers at once; it goes a moment later, while the error
    // is in the handler's hands.
    std::thread going;
    if (serverGoes)
        going = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            server.Stop();
        });
    XMapWindow(x, 0x3fffff0); // no such window: BadWindow
    XSync(x, False);          // takes the error
    std::fputs("went on\n", stderr);
    std::_Exit(0);
}

} // namespace

TEST(X11ServerLoss, AnErrorTheServerSentAsItWentEndsAsTheLossAndAnyOtherAsXlibEndsIt) {
    app_test::PrivateXServer going, staying;
    if (going.Name().empty() || staying.Name().empty()) GTEST_SKIP() << "Xvfb is not installed";
    EXPECT_EXIT(ErrorFromTheServer(going, true), testing::ExitedWithCode(3), "^lost\nending\n$");
    EXPECT_EXIT(ErrorFromTheServer(staying, false), testing::ExitedWithCode(1),
                "X Error of failed request: +BadWindow");
}
