// The program itself on an X server of the test's own, as a person meets
// it: a log-out (the server going) ends it as SIGTERM does, a handle that
// names no window is said at the start, its message box fits the screen
// and goes when the program is ended, it ends quietly when the window it
// draws into is destroyed, and with a
// desktop on each of two displays the menu run on one turns off only that
// one's, while a hang-up ends the other as cleanly as SIGTERM. As the
// desktop, in this process: it pauses while other windows hide all of its
// window and goes on once any part shows, and its pointer (alive after the
// first start's progress box went) keeps to the window's size when the
// owner resizes it.
#include "desktop/scene/world/mouse.h"
#include "platform/clock.h"
#include "platform/named/named_segment.h"
#include "tests/desktop/app/app_test_support.h"
#include "tests/desktop/app/private_x_server.h"
#include "tests/desktop/app/x_window_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace app_test;
using platform_test::Child;

namespace {

// The programs use the real X server (UseServer), not the tests' headless
// video driver; the shell's fixture puts DISPLAY and SDL_VIDEODRIVER back
// at the test's end.
class LvProgramOnX : public AppTest {
protected:
    static void Restore(const char* name, const std::string& value) {
        if (value.empty()) {
            unsetenv(name);
        } else {
            setenv(name, value.c_str(), 1);
        }
    }

    // What the program may spend of the processor, all its threads
    // together, without getting there: to its first drawn frame (the
    // scene's models loaded), to another step, and to its end.
    static constexpr std::chrono::seconds kToFirstFrame{60}, kToNextStep{20}, kToEnd{5};

    // The program's exit code once it ends; a program that spends kToEnd of
    // processor time without ending is killed (and the code is -1).
    static int FinishAsItEnds(Child& program) { return FinishUnlessItWorksOn(program, kToEnd); }

    // The named objects of the programs on that server (their names begin
    // with the test's prefix and the server's display).
    int ObjectsOn(const PrivateXServer& server) {
        const char* display = std::getenv("DISPLAY");
        const std::string saved = display ? display : "";
        setenv("DISPLAY", server.Name().c_str(), 1);
        const std::string begin = platform::named_detail::SystemName("").substr(1);
        Restore("DISPLAY", saved);
        int count = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ec))
            count += entry.path().filename().string().rfind(begin, 0) == 0;
        return count;
    }

    // Runs the menu's host program on that server to its end.
    void Menu(const PrivateXServer& server, const std::string& command) {
        UseServer(server);
        Child menu({LUMIVANE_MENU_HOST, command});
        EXPECT_EQ(menu.Finish(), 0) << command << ": " << menu.Stderr();
    }

    // Whether the program still runs (it is not reaped here).
    static bool StillRuns(const Child& program) {
        siginfo_t info{};
        return waitid(P_PID, id_t(program.Pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }

    // How the program is started for a log-out.
    enum class Form { Desktop, HostedSaver, OwnSaver };
    // Starts the program on a server of its own in that form, waits until
    // it draws, then ends the server as a log-out does (with the reader of
    // the program's stderr gone first when `stderrClosed`): the program
    // must end as on SIGTERM, leaving none of its named objects.
    void LogOutUnder(Form form, bool stderrClosed);
};

// The whole program in this process with its own windows, display and scene
// engine, as the desktop drawing into a window of the test's (320 x 240 at
// the screen's corner), one pass at a time on a test clock. It starts as a
// user's first start does: the textures are converted under the progress
// box, which takes the focus and loses it as it goes.
class LvDesktopOnX : public LvProgramOnX {
protected:
    void SetUp() override {
        LvProgramOnX::SetUp();
        if (server_.Name().empty()) GTEST_SKIP() << "Xvfb is not installed";
        x_ = XOpenDisplay(server_.Name().c_str());
        ASSERT_TRUE(x_);
        UseServer(server_);
        host_ = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, kWidth, kHeight, 0, 0, 0);
        XMapWindow(x_, host_);
        XSync(x_, False);
        UseBuiltData();
        SetUser(lumivane::values::kRandomStartup, uint8_t(0));
        SetUser(lumivane::values::kScene, std::string("fleet.mis"));
        useClock_ = std::make_unique<platform::ScopedClock>(clock_);
        lumivane::AppServices services = lumivane::DefaultAppServices();
        services.processEndsAfter = false;
        app_ = std::make_unique<lumivane::DesktopApp>(std::move(services));
        char id[32];
        std::snprintf(id, sizeof id, "%lx", static_cast<unsigned long>(host_));
        ASSERT_TRUE(app_->SetUpMode({id}));
        ASSERT_EQ(app_->Startup(), lumivane::DesktopApp::StartupResult::Ready);
        app_->BeginRun();
        ASSERT_EQ(app_->FirstRun(), lumivane::DesktopApp::FirstRunResult::Ready);
        app_->ReadyToLoop();
        ASSERT_TRUE(PassUntil([&] { return Drawing(); })) << "it never drew";
    }
    void TearDown() override {
        app_.reset();
        useClock_.reset();
        if (x_) XCloseDisplay(x_);
        LvProgramOnX::TearDown();
    }

    // One turn of the message pump: the pointer's events, then a pass.
    void Pass() {
        clock_.AdvanceMilliseconds(33);
        app_->PumpEvents();
        app_->MainLoopPass();
    }
    // Passes until `done` (the X server answers in its own time); false
    // when the program worked on without getting there.
    template <typename Test> bool PassUntil(Test done) {
        return PassWhileItWorks([&] { Pass(); }, done);
    }
    // Frames are being drawn: the device is there and the frame count grows.
    bool Drawing() {
        const uint32_t frame = app_->FrameNumber();
        Pass();
        return app_->Display()->HasDevice() && app_->FrameNumber() > frame;
    }
    // Puts the pointer at that place of the window (at the screen's corner).
    void PointerAt(int px, int py) {
        XWarpPointer(x_, 0, DefaultRootWindow(x_), 0, 0, 0, 0, px, py);
        XSync(x_, False);
    }

    static constexpr int kWidth = 320, kHeight = 240;
    PrivateXServer server_{"320x240x24"};
    Display* x_ = nullptr;
    ::Window host_ = 0;
    platform::TestClock clock_{1000};
    std::unique_ptr<platform::ScopedClock> useClock_;
    std::unique_ptr<lumivane::DesktopApp> app_;
};

// The top-level windows whose class is the message box's.
std::vector<XWindowAttributes> MessageBoxes(Display* x) {
    std::vector<XWindowAttributes> found;
    XSync(x, False);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
        XClassHint hint{};
        if (!XGetClassHint(x, children[i], &hint)) continue;
        const bool box = hint.res_name && std::string(hint.res_name) == "messagebox";
        XFree(hint.res_name);
        XFree(hint.res_class);
        XWindowAttributes attributes;
        if (box && XGetWindowAttributes(x, children[i], &attributes)) found.push_back(attributes);
    }
    XFree(children);
    return found;
}

void LvProgramOnX::LogOutUnder(Form form, bool stderrClosed) {
    PrivateXServer server("320x240x24");
    if (server.Name().empty()) GTEST_SKIP() << "Xvfb is not installed";
    Display* x = XOpenDisplay(server.Name().c_str());
    ASSERT_TRUE(x);
    UseServer(server);
    UseBuiltData();
    std::vector<std::string> argv = {LUMIVANE_PROGRAM};
    ::Window drawn = DefaultRootWindow(x);
    int width = 320, height = 240;
    if (form != Form::OwnSaver) {
        // The host's window outlives the host's connection, which goes
        // before the server does.
        XSetCloseDownMode(x, RetainPermanent);
        width = 96;
        height = 72;
        drawn = XCreateSimpleWindow(x, drawn, 0, 0, unsigned(width), unsigned(height), 0, 0, 0);
        XMapWindow(x, drawn);
        XSync(x, False);
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(drawn));
        if (form == Form::HostedSaver) argv.push_back("--window-id");
        argv.push_back(id);
    }
    Child program(argv);
    ASSERT_TRUE(program.Started());
    if (stderrClosed) program.CloseErrorOutput();
    // Drawing: the load screen, then the scene.
    ASSERT_TRUE(WaitWhileItWorks(program, kToFirstFrame, [&] {
        return LitPixels(x, drawn, width, height) > width * height / 2;
    }));
    const int objects = form == Form::Desktop ? lumivane::kDesktopEventCount + 1 : 1;
    EXPECT_EQ(ObjectsOn(server), objects);
    XCloseDisplay(x);

    server.Stop();
    EXPECT_EQ(FinishAsItEnds(program), 0) << program.Stderr();
    EXPECT_EQ(program.TermSignal(), 0);
    // One line says why; nothing else is said (not Xlib's own words, nor
    // the sound library's about a device left open).
    if (!stderrClosed) {
        EXPECT_EQ(program.Stderr(),
                  "Lumivane: the X display \"" + server.Name() + "\" went away; ending\n");
    }
    EXPECT_EQ(ObjectsOn(server), 0);
}

} // namespace

TEST_F(LvProgramOnX, ALogOutEndsItAsSigtermDoesLeavingNothing) {
    // The desktop in its host's window, the screen saver in the screensaver
    // host's, and the screen saver in windows of its own.
    for (const Form form : {Form::Desktop, Form::HostedSaver, Form::OwnSaver}) {
        SCOPED_TRACE(form == Form::Desktop       ? "desktop"
                     : form == Form::HostedSaver ? "hosted saver"
                                                 : "own saver");
        LogOutUnder(form, false);
    }
}

TEST_F(LvProgramOnX, AReaderOfItsStderrThatWentAwayDoesNotEndIt) {
    // The line about the log-out finds no reader: the write fails, and the
    // desktop still ends in its order.
    LogOutUnder(Form::Desktop, true);
}

TEST_F(LvProgramOnX, AHandleThatIsNoWindowIsSaidAtTheStart) {
    PrivateXServer server("64x64x24");
    if (server.Name().empty()) GTEST_SKIP() << "Xvfb is not installed";
    UseServer(server);
    const std::string none =
        "there is no window 0x3fffff0 on the X display \"" + server.Name() + "\"";
    const std::string form = "(expected hexadecimal digits, optionally after 0x)";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"0x3fffff0"}, none},
        {{"--window-id", "0x3fffff0"}, none},
        {{"0x12zz"}, "\"0x12zz\" is not a window id " + form},
        {{"0x100000000"},
         "\"0x100000000\" is not a window id (X window ids have at most 32 bits)"}};
    for (const auto& [words, said] : cases) {
        std::vector<std::string> argv = {LUMIVANE_PROGRAM};
        argv.insert(argv.end(), words.begin(), words.end());
        Child program(argv);
        EXPECT_EQ(FinishAsItEnds(program), 1) << words.back();
        EXPECT_EQ(program.Stderr(), "Lumivane: " + said + "\n");
        EXPECT_EQ(ObjectsOn(server), 0);
    }
}

TEST_F(LvProgramOnX, ItsBoxFitsTheScreenAndGoesWhenTheProgramIsEnded) {
    PrivateXServer server("640x480x24");
    if (server.Name().empty()) GTEST_SKIP() << "Xvfb is not installed";
    Display* x = XOpenDisplay(server.Name().c_str());
    ASSERT_TRUE(x);
    // The data folder is missing: the program says so in a box and waits.
    SetMachine("WorkingDir", (Dir() / "nowhere").string());
    UseServer(server);
    Child program({LUMIVANE_PROGRAM, "--window"});
    ASSERT_TRUE(program.Started());
    std::vector<XWindowAttributes> boxes;
    ASSERT_TRUE(WaitWhileItWorks(program, kToNextStep, [&] {
        return !(boxes = MessageBoxes(x)).empty();
    })) << "no box came";
    ASSERT_EQ(boxes.size(), 1u);
    // Its text (wider than the screen on one line) is wrapped to the screen.
    const XWindowAttributes& box = boxes.front();
    EXPECT_GE(box.x, 0);
    EXPECT_LE(box.x + box.width, 640);
    EXPECT_GT(box.height, 100) << "more than one line of text above the button";

    kill(program.Pid(), SIGTERM);
    EXPECT_EQ(FinishAsItEnds(program), 1) << program.Stderr(); // it could not start
    EXPECT_NE(program.Stderr().find("does not exist"), std::string::npos) << program.Stderr();
    // Nothing of it stays on the screen.
    EXPECT_TRUE(MessageBoxes(x).empty());
    XCloseDisplay(x);
}

TEST_F(LvProgramOnX, ItEndsQuietlyWhenTheWindowItDrawsIntoIsDestroyed) {
    PrivateXServer server("320x240x24");
    if (server.Name().empty()) GTEST_SKIP() << "Xvfb is not installed";
    Display* x = XOpenDisplay(server.Name().c_str());
    ASSERT_TRUE(x);
    UseServer(server);
    UseBuiltData();
    // As a screensaver host hands it over, and as the desktop's host.
    for (const bool desktop : {false, true}) {
        SCOPED_TRACE(desktop ? "desktop" : "screensaver host");
        const ::Window host = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 96, 72, 0, 0, 0);
        XMapWindow(x, host);
        XSync(x, False);
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(host));
        Child program =
            desktop ? Child({LUMIVANE_PROGRAM, id}) : Child({LUMIVANE_PROGRAM, "--window-id", id});
        ASSERT_TRUE(program.Started());
        // Drawing: the load screen, then the scene.
        ASSERT_TRUE(WaitWhileItWorks(program, kToFirstFrame,
                                     [&] { return LitPixels(x, host, 96, 72) > 96 * 72 / 2; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        XDestroyWindow(x, host);
        XSync(x, False);
        EXPECT_EQ(FinishAsItEnds(program), 0) << program.Stderr();
        EXPECT_EQ(program.Stderr().find("X Error"), std::string::npos) << program.Stderr();
    }
    XCloseDisplay(x);
}

TEST_F(LvDesktopOnX, ItPausesWhileWindowsAboveHideAllOfItAndGoesOnOnceAnyPartShows) {
    // A window over part of it: it draws on.
    const ::Window cover = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 40, 30, 100, 80, 0, 0, 0);
    XMapWindow(x_, cover);
    XSync(x_, False);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(Drawing()) << "pass " << i;
    // A maximised application over all of it: a still picture, no device,
    // no frames.
    XMoveResizeWindow(x_, cover, 0, 0, kWidth, kHeight);
    XSync(x_, False);
    ASSERT_TRUE(PassUntil([&] { return !app_->Display()->HasDevice(); })) << "it never paused";
    const uint32_t frame = app_->FrameNumber();
    for (int i = 0; i < 10; ++i)
        Pass();
    EXPECT_FALSE(app_->Display()->HasDevice());
    EXPECT_EQ(app_->FrameNumber(), frame);
    // One row of it showing is enough to go on.
    XMoveWindow(x_, cover, 0, 1);
    XSync(x_, False);
    EXPECT_TRUE(PassUntil([&] { return Drawing(); })) << "it never went on";
    // Hidden again, then the cover goes away altogether.
    XMoveWindow(x_, cover, 0, 0);
    XSync(x_, False);
    ASSERT_TRUE(PassUntil([&] { return !app_->Display()->HasDevice(); }));
    XDestroyWindow(x_, cover);
    XSync(x_, False);
    EXPECT_TRUE(PassUntil([&] { return Drawing(); }));
}

TEST_F(LvDesktopOnX, ThePointerKeepsToTheWindowWhenItsOwnerResizesIt) {
    const lumivane::Mouse& mouse = app_->MouseState();
    // Three quarters across, a quarter down: x 0.5, y -0.375 (the holder's
    // y runs -0.75 to 0.75).
    const auto there = [&] {
        return mouse.overWindow == 1 && std::abs(mouse.x - 0.5f) < 0.01f &&
               std::abs(mouse.y + 0.375f) < 0.01f;
    };
    PointerAt(240, 60);
    EXPECT_TRUE(PassUntil(there)) << mouse.x << ", " << mouse.y;
    for (const auto& [width, height] : {std::pair{160, 120}, std::pair{300, 225}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        XResizeWindow(x_, host_, unsigned(width), unsigned(height));
        XSync(x_, False);
        ASSERT_TRUE(PassUntil([&] { return mouse.width == width && mouse.height == height; }))
            << "the mouse holder kept " << mouse.width << "x" << mouse.height;
        // The same place of the new size reads as the same place.
        PointerAt(width * 3 / 4, height / 4);
        EXPECT_TRUE(PassUntil(there)) << mouse.x << ", " << mouse.y;
        EXPECT_TRUE(Drawing());
    }
}

TEST_F(LvProgramOnX, TheMenuTurnsOffTheDesktopOfItsOwnDisplayOnly) {
    PrivateXServer servers[2];
    if (servers[0].Name().empty() || servers[1].Name().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    Menu(servers[0], "register");
    // A desktop on each display, each drawing into the window its host made.
    std::unique_ptr<Child> desktops[2];
    Display* connections[2] = {};
    for (int i = 0; i < 2; ++i) {
        connections[i] = XOpenDisplay(servers[i].Name().c_str());
        ASSERT_TRUE(connections[i]);
        Display* x = connections[i];
        const ::Window host = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 64, 64, 0, 0, 0);
        XMapWindow(x, host);
        XSync(x, False);
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(host));
        UseServer(servers[i]);
        desktops[i] = std::make_unique<Child>(std::vector<std::string>{LUMIVANE_PROGRAM, id});
        ASSERT_TRUE(desktops[i]->Started());
    }
    const int kObjects = lumivane::kDesktopEventCount + 1; // the events and the mapping
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(WaitWhileItWorks(*desktops[i], kToNextStep,
                                     [&] { return ObjectsOn(servers[i]) == kObjects; }))
            << "display " << i << ": " << ObjectsOn(servers[i]);

    // Turned off on the first display: the first desktop ends, the second
    // runs on with its objects.
    Menu(servers[0], "turn-off");
    EXPECT_EQ(FinishAsItEnds(*desktops[0]), 0) << desktops[0]->Stderr();
    EXPECT_EQ(ObjectsOn(servers[0]), 0);
    EXPECT_TRUE(StillRuns(*desktops[1]));
    EXPECT_EQ(ObjectsOn(servers[1]), kObjects);
    // Turned off there again, with no desktop left on it: nothing reaches
    // the other display's.
    Menu(servers[0], "turn-off");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(StillRuns(*desktops[1]));
    EXPECT_EQ(ObjectsOn(servers[1]), kObjects);

    // The terminal it was started from goes away: it ends as on SIGTERM,
    // leaving nothing behind.
    kill(desktops[1]->Pid(), SIGHUP);
    EXPECT_EQ(FinishAsItEnds(*desktops[1]), 0) << desktops[1]->Stderr();
    EXPECT_EQ(desktops[1]->TermSignal(), 0);
    EXPECT_EQ(ObjectsOn(servers[1]), 0);
    for (Display* x : connections)
        XCloseDisplay(x);
}
