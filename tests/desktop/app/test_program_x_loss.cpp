// The program when its X server goes at the worst moments: in the video
// system's start, in the graphics check, while the display's GL context is
// made, with a last protocol error, and as a covered desktop is uncovered
// and makes its display again. The server goes through a stand-in that
// ends it at the chosen request (x_server_cut.h). Each time the program
// ends with status 0, says at most its one line, leaves none of its named
// objects and writes no crash report.
#include "platform/named/named_segment.h"
#include "tests/desktop/app/app_test_support.h"
#include "tests/desktop/app/private_x_server.h"
#include "tests/desktop/app/x_server_cut.h"
#include "tests/desktop/app/x_window_pixels.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace app_test;
using platform_test::Child;

namespace {

// GLX's requests that make and free a context, by their minor opcodes.
constexpr int kGlxCreateContextAttribs = 34;
constexpr int kGlxDestroyContext = 4;
// The software rasteriser shows each frame by shared-memory picture.
constexpr int kShmPutImage = 3;
// The error of a drawable the server no longer has.
constexpr int kBadDrawable = 9;

// What the program may spend of the processor, all its threads together,
// without getting there: to its first drawn frame (the scene's models
// loaded), to another step, and to its end.
constexpr std::chrono::seconds kToFirstFrame(60), kToNextStep(20), kToEnd(5);

class LvXServerLoss : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        if (server_.Name().empty()) GTEST_SKIP() << "Xvfb is not installed";
        x_ = XOpenDisplay(server_.Name().c_str());
        ASSERT_TRUE(x_);
        int event = 0, error = 0;
        ASSERT_TRUE(XQueryExtension(x_, "GLX", &glx_, &event, &error)) << "no GLX";
        ASSERT_TRUE(XQueryExtension(x_, "MIT-SHM", &shm_, &event, &error)) << "no MIT-SHM";
        UseBuiltData();
        unsetenv("SDL_VIDEODRIVER");
    }
    void TearDown() override {
        if (x_) XCloseDisplay(x_);
        AppTest::TearDown();
    }

    // A stand-in for the server, which the program is to use: a new one
    // for each run, as a stand-in goes for good.
    void NewStandIn() {
        cut_.reset();
        cut_ = std::make_unique<XServerCut>(server_);
        ASSERT_FALSE(cut_->Name().empty()) << "no display number for the stand-in";
        setenv("DISPLAY", cut_->Name().c_str(), 1);
    }

    // A window of the test's (on the real server) for the program to draw in.
    ::Window HostWindow() {
        const ::Window window =
            XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, kWidth, kHeight, 0, 0, 0);
        XMapWindow(x_, window);
        XSync(x_, False);
        return window;
    }
    static std::string Id(::Window window) {
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(window));
        return id;
    }

    // The program's named objects on the stand-in's display.
    int NamedObjects() const {
        const std::string begin = platform::named_detail::SystemName("").substr(1);
        int count = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ec))
            count += entry.path().filename().string().rfind(begin, 0) == 0;
        return count;
    }
    int CrashReports() const {
        int count = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(DesktopDir(), ec))
            count += entry.path().filename().string().find("Error_Log") != std::string::npos;
        return count;
    }

    // The server went at the chosen moment: the program ends as a log-out
    // ends it.
    void ExpectItEndsAsALogOut(Child& program) {
        if (!WaitWhileItWorks(program, kToNextStep, [&] { return cut_->HasCut(); })) {
            // What it did instead: its words come only with its end.
            if (platform::IsProcessRunning(program.Pid()))
                FAIL() << "the moment never came: the program works on without getting there";
            const int code = program.Finish();
            FAIL() << "the moment never came: the program ended first, with status " << code << ": "
                   << program.Stderr();
        }
        EXPECT_EQ(FinishUnlessItWorksOn(program, kToEnd), 0) << program.Stderr();
        EXPECT_EQ(program.TermSignal(), 0) << program.Stderr();
        const std::string line =
            "Lumivane: the X display \"" + cut_->Name() + "\" went away; ending\n";
        // Nothing else is said: not Xlib's words, nor the sound library's.
        EXPECT_TRUE(program.Stderr().empty() || program.Stderr() == line) << program.Stderr();
        EXPECT_EQ(NamedObjects(), 0);
        EXPECT_EQ(CrashReports(), 0);
    }

    // Runs the program with these arguments until the server goes at the
    // moment, then checks its end.
    void LoseTheServerAt(const std::vector<std::string>& args, const XCutMoment& moment) {
        NewStandIn();
        cut_->CutAt(moment);
        std::vector<std::string> argv = {LUMIVANE_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        Child program(argv);
        ASSERT_TRUE(program.Started());
        ExpectItEndsAsALogOut(program);
    }

    static constexpr int kWidth = 160, kHeight = 120;
    PrivateXServer server_{"320x240x24"};
    std::unique_ptr<XServerCut> cut_;
    Display* x_ = nullptr;
    int glx_ = 0, shm_ = 0;
};

TEST_F(LvXServerLoss, TheScreenSaverEndsAsALogOutWhereverItsStartIsCut) {
    const struct {
        const char* when;
        XCutMoment moment;
    } moments[] = {
        {"the video system's GL start", {glx_, -1, 0}},
        {"the graphics check", {glx_, kGlxCreateContextAttribs, 0}},
        {"the display's GL set-up", {glx_, kGlxCreateContextAttribs, 1}},
        {"the first frame, with a last error", {shm_, kShmPutImage, 0, kBadDrawable}},
    };
    for (const auto& [when, moment] : moments) {
        SCOPED_TRACE(when);
        LoseTheServerAt({}, moment);
    }
}

TEST_F(LvXServerLoss, AWindowOrAHackEndsAsALogOutWhereverItsStartIsCut) {
    // In a window of its own: as it makes the window, at its first frame.
    LoseTheServerAt({"--window"}, {glx_, -1, 0});
    LoseTheServerAt({"--window"}, {shm_, kShmPutImage, 2, kBadDrawable});
    // As the screensaver host's hack: as the graphics check connects (the
    // program's own two connections came first: the one it holds for its
    // life and the one it asks about the window with), in the graphics
    // check, in the GL set-up.
    const std::string host = Id(HostWindow());
    LoseTheServerAt({"--window-id", host}, {XCutMoment::kConnection, -1, 2});
    LoseTheServerAt({"--window-id", host}, {glx_, kGlxCreateContextAttribs, 0});
    LoseTheServerAt({"--window-id", host}, {glx_, kGlxCreateContextAttribs, 1});
}

TEST_F(LvXServerLoss, ADesktopEndsAsALogOutWhereverItsStartIsCut) {
    const std::string host = Id(HostWindow());
    LoseTheServerAt({host}, {XCutMoment::kConnection, -1, 2});
    LoseTheServerAt({host}, {glx_, kGlxCreateContextAttribs, 0});
    LoseTheServerAt({host}, {glx_, kGlxCreateContextAttribs, 1});
    LoseTheServerAt({host}, {shm_, kShmPutImage, 0, kBadDrawable});
}

TEST_F(LvXServerLoss, ADesktopEndsAsALogOutWhenTheServerGoesAsItIsUncovered) {
    // A log-out closes the applications first, which uncovers the desktop:
    // it makes its display again just as the server goes.
    for (const int errorCode : {-1, kBadDrawable}) {
        SCOPED_TRACE(errorCode < 0 ? "no last error" : "a last error");
        NewStandIn();
        const ::Window host = HostWindow();
        Child program({LUMIVANE_PROGRAM, Id(host)});
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(WaitWhileItWorks(
            program, kToFirstFrame,
            [&] { return LitPixels(x_, host, kWidth, kHeight) > kWidth * kHeight / 2; }))
            << "it never drew: " << program.Stderr();
        // An application over all of it: it pauses, which it does by
        // letting go of its display, GL context and all. (A while without
        // frames tells nothing: at idle priority on a busy machine the
        // desktop may simply not have had the processor.)
        const int released = cut_->Seen(glx_, kGlxDestroyContext);
        const ::Window cover =
            XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, kWidth, kHeight, 0, 0, 0xFFFFFF);
        XMapWindow(x_, cover);
        XSync(x_, False);
        ASSERT_TRUE(WaitWhileItWorks(
            program, kToNextStep, [&] { return cut_->Seen(glx_, kGlxDestroyContext) > released; }))
            << "it never paused: " << program.Stderr();
        // The application closes; the server goes with the desktop's first
        // GL request after it.
        if (errorCode < 0) {
            cut_->CutAt({glx_, -1, 0});
        } else {
            cut_->CutAt({shm_, kShmPutImage, 0, errorCode});
        }
        XDestroyWindow(x_, cover);
        XSync(x_, False);
        ExpectItEndsAsALogOut(program);
    }
}

} // namespace
