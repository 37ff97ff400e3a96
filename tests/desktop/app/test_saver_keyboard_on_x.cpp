// The screen saver and the keyboard, on an X server of the test's own with
// no window manager, where a window of the test's has the keyboard focus as
// a terminal has it: the saver holds the keyboard from the moment its first
// window maps, so a key typed then ends it however long the saver is kept
// from running; as it ends, the focus goes back to that window (to
// PointerRoot where the window went meanwhile), and its windows leave the
// screen before its sound and graphics are closed.
#include "platform/clock.h"
#include "platform/x11_windows.h"
#include "tests/desktop/app/app_on_x_test.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>

#include <chrono>

using namespace app_test;
using platform_test::Child;

namespace {

class LvSaverKeyboardOnX : public AppOnXTest {
protected:
    LvSaverKeyboardOnX() : AppOnXTest("320x240x24") {}

    void SetUp() override {
        AppOnXTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A window that went before it is asked about is no fault here.
        platform::SetQuietXConnection(x_, true);
        const ::Window root = DefaultRootWindow(x_);
        terminal_ = XCreateSimpleWindow(x_, root, 0, 0, 100, 50, 0, 0, 0);
        XSelectInput(x_, terminal_, KeyPressMask);
        XMapWindow(x_, terminal_);
        XSync(x_, False);
        XSetInputFocus(x_, terminal_, RevertToParent, CurrentTime);
        // Top-level windows as they appear.
        XSelectInput(x_, root, SubstructureNotifyMask);
        XSync(x_, False);
    }
    void TearDown() override {
        ::Display* closing = x_;
        AppOnXTest::TearDown();
        if (closing) platform::SetQuietXConnection(closing, false);
    }

    // Reads what the server sent this connection: a window that mapped
    // (the first one, into `mapped`), and the keys that reached the
    // terminal (counted).
    void ReadEvents(::Window* mapped = nullptr) {
        while (XPending(x_)) {
            XEvent event;
            XNextEvent(x_, &event);
            if (event.type == KeyPress && event.xkey.window == terminal_) ++terminalKeys_;
            if (mapped && !*mapped && event.type == MapNotify && event.xmap.window != terminal_)
                *mapped = event.xmap.window;
        }
    }

    // The saver's first window the moment X maps it (this connection hears
    // of it as the program does); 0 when the saver worked on without one.
    ::Window FirstWindowAsItMaps(const Child& saver) {
        ::Window first = 0;
        WaitWhileItWorks(saver, std::chrono::seconds(20), [&] {
            ReadEvents(&first);
            if (first == 0) {
                pollfd readable{ConnectionNumber(x_), POLLIN, 0};
                poll(&readable, 1, 20);
            }
            return first != 0;
        });
        return first;
    }

    ::Window Focus() {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(x_, &focus, &revert);
        return focus;
    }

    // The top-level windows that show, the terminal's aside.
    int WindowsShown() {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) return -1;
        int shown = 0;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            shown += children[i] != terminal_ &&
                     XGetWindowAttributes(x_, children[i], &attributes) &&
                     attributes.map_state == IsViewable;
        }
        XFree(children);
        return shown;
    }

    // The saver, with no arguments, converting one source whose decoder
    // begins and then waits for good: only input or a signal ends it.
    std::unique_ptr<Child> StartSaver() {
        const std::filesystem::path textures = dataRoot_ / "Models" / "Textures";
        std::filesystem::create_directories(textures);
        shell_test::WriteFile(textures / "slow.tex", "slow");
        auto saver = StartWithDecoderStandIn(Dir() / "bin", {LUMIVANE_PROGRAM});
        EXPECT_TRUE(saver->Started());
        return saver;
    }

    static int ExitCodeAsItEnds(Child& saver) {
        return FinishUnlessItWorksOn(saver, std::chrono::seconds(5), std::chrono::seconds(60));
    }

    ::Window terminal_ = 0;
    int terminalKeys_ = 0;
};

} // namespace

TEST_F(LvSaverKeyboardOnX, AKeyAsItsFirstWindowMapsEndsItAndTheFocusGoesBack) {
    auto saver = StartSaver();
    const ::Window first = FirstWindowAsItMaps(*saver);
    ASSERT_NE(first, 0u) << saver->Stderr();
    // Held still there, as a busy machine holds it, the saver has the
    // keyboard already: no other client can take it.
    kill(saver->Pid(), SIGSTOP);
    const int grab =
        XGrabKeyboard(x_, DefaultRootWindow(x_), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (grab == GrabSuccess) XUngrabKeyboard(x_, CurrentTime);
    EXPECT_EQ(grab, AlreadyGrabbed);
    // A key typed then is the saver's, not the terminal's.
    EXPECT_TRUE(MakeInput("key space"));
    kill(saver->Pid(), SIGCONT);
    EXPECT_EQ(ExitCodeAsItEnds(*saver), 0) << saver->Stderr();
    ReadEvents();
    EXPECT_EQ(terminalKeys_, 0);
    // The terminal has the keyboard again, and hears what is typed next.
    EXPECT_EQ(Focus(), terminal_);
    EXPECT_TRUE(MakeInput("key a"));
    ReadEvents();
    EXPECT_EQ(terminalKeys_, 1);
}

TEST_F(LvSaverKeyboardOnX, WithTheWindowThatHadTheFocusGoneItGoesToPointerRoot) {
    auto saver = StartSaver();
    ASSERT_NE(FirstWindowAsItMaps(*saver), 0u) << saver->Stderr();
    XDestroyWindow(x_, terminal_);
    XSync(x_, False);
    // Ended as a screensaver host ends it.
    kill(saver->Pid(), SIGTERM);
    EXPECT_EQ(ExitCodeAsItEnds(*saver), 0) << saver->Stderr();
    EXPECT_EQ(Focus(), ::Window(PointerRoot));
}

TEST_F(LvSaverKeyboardOnX, ItsWindowsGoAndTheFocusComesBackBeforeItsSoundAndGraphicsClose) {
    // The program in this process, with its own windows and a scripted
    // display and scene, on a test clock; a key in its model load ends it.
    platform::TestClock clock(1000);
    platform::ScopedClock useClock(clock);
    lumivane::AppServices services = Services();
    services.windows = lumivane::CreateSystemWindows();
    int shownWhileItRan = -1, shownAtTheEnd = -1;
    scene_.duringModelLoad = [&] {
        shownWhileItRan = WindowsShown();
        EXPECT_TRUE(MakeInput("key space"));
    };
    ::Window focusAtTheEnd = 0;
    scene_.onStopAllSounds = [&] {
        shownAtTheEnd = WindowsShown();
        focusAtTheEnd = Focus();
    };
    lumivane::DesktopApp app(std::move(services));
    EXPECT_EQ(app.InitInstance({}), 0);
    EXPECT_EQ(shownWhileItRan, 2); // the backdrop and the window over it
    EXPECT_EQ(shownAtTheEnd, 0);
    EXPECT_EQ(focusAtTheEnd, terminal_);
}
