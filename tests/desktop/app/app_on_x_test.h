// Tests of the program on an X server of the test's own, with input made
// by xdotool as a device makes it (the XTEST extension): where the pointer
// is, or to the window with the keyboard focus.
#pragma once

#include "tests/desktop/app/app_test_support.h"
#include "tests/desktop/app/private_x_server.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace app_test {

inline constexpr const char* kXdotool = "/usr/bin/xdotool";

class AppOnXTest : public AppTest {
protected:
    // `screen` as Xvfb takes it ("320x240x24").
    explicit AppOnXTest(const char* screen) : server_(screen) {}

    // Skips the test where Xvfb or xdotool is missing; otherwise the
    // program's windows go to the server, and `x_` is the test's own
    // connection to it.
    void SetUp() override {
        AppTest::SetUp();
        if (server_.Name().empty()) GTEST_SKIP() << "Xvfb is not installed";
        if (access(kXdotool, X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
        UseServer(server_);
        x_ = XOpenDisplay(server_.Name().c_str());
        ASSERT_TRUE(x_);
    }
    void TearDown() override {
        if (x_) XCloseDisplay(x_);
        AppTest::TearDown();
    }

    // Makes the input xdotool's `what` ("click 1", "key space") names,
    // false when it cannot; once this returns, the server has it and the
    // program's connection holds it.
    bool MakeInput(const std::string& what) {
        const std::string command = "DISPLAY=" + server_.Name() + " " + kXdotool + " " + what;
        const bool made = std::system(command.c_str()) == 0;
        XSync(x_, False);
        return made;
    }

    PrivateXServer server_;
    ::Display* x_ = nullptr;
};

} // namespace app_test
