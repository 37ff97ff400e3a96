// A window another program hands over while it is too small to draw into:
// made 1 x 1 and sized later, as toolkits make their windows, or shrunk by
// its owner for a moment. The whole program runs in this process with its
// own windows, display and scene engine, on a test clock and an X server of
// the test's own, as the animated desktop and as the screensaver host's
// hack: it waits as a covered desktop does and draws into the window once
// it has grown, at the window's new size.
#include "desktop/display/device/display.h"
#include "desktop/scene/world/mouse.h"
#include "platform/clock.h"
#include "tests/desktop/app/app_test_support.h"
#include "tests/desktop/app/private_x_server.h"
#include "tests/desktop/app/x_window_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace app_test;

namespace {

constexpr int kWidth = 320, kHeight = 240;

class LvSmallHandedWindow : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        if (server_.Name().empty()) GTEST_SKIP() << "Xvfb is not installed";
        // The program is to use the real X server, not the tests' headless
        // video driver (the shell's fixture puts both back at the end).
        UseServer(server_);
        x_ = XOpenDisplay(server_.Name().c_str());
        ASSERT_TRUE(x_);
        UseBuiltData();
        SetUser(lumivane::values::kRandomStartup, uint8_t(0));
        SetUser(lumivane::values::kScene, std::string("fleet.mis"));
        // Normal quality, as on a desktop wider than 1024 pixels: the frame
        // is drawn at 0.625 of the window's size.
        SetUser(lumivane::values::kHighQualityMode, uint8_t(0));
        useClock_ = std::make_unique<platform::ScopedClock>(clock_);
    }
    void TearDown() override {
        app_.reset();
        useClock_.reset();
        if (x_) XCloseDisplay(x_);
        AppTest::TearDown();
    }

    // A window of that size, handed to the program as the desktop's host
    // does ("0x<id>") or as the screensaver host does ("--window-id
    // 0x<id>"); the program started up to its first run.
    void Start(int width, int height, bool desktop) {
        host_ = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, unsigned(width),
                                    unsigned(height), 0, 0, 0);
        XMapWindow(x_, host_);
        XSync(x_, False);
        lumivane::AppServices services = lumivane::DefaultAppServices();
        services.processEndsAfter = false;
        app_ = std::make_unique<lumivane::DesktopApp>(std::move(services));
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(host_));
        ASSERT_TRUE(app_->SetUpMode(desktop ? std::vector<std::string>{id}
                                            : std::vector<std::string>{"--window-id", id}));
        ASSERT_EQ(app_->Startup(), lumivane::DesktopApp::StartupResult::Ready);
        app_->BeginRun();
    }
    // Started with a window of the full size and drawing.
    void StartDrawing(bool desktop) {
        ASSERT_NO_FATAL_FAILURE(Start(kWidth, kHeight, desktop));
        ASSERT_EQ(app_->FirstRun(), lumivane::DesktopApp::FirstRunResult::Ready);
        app_->ReadyToLoop();
        ASSERT_TRUE(PassUntil([&] { return Drawing(); })) << "it never drew";
    }

    // The window's owner gives it another size.
    void Resize(int width, int height) {
        XResizeWindow(x_, host_, unsigned(width), unsigned(height));
        XSync(x_, False);
    }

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
    // How many pixels of the window, at its full size, are not black.
    int LitPixels() { return app_test::LitPixels(x_, host_, kWidth, kHeight); }

    PrivateXServer server_{"320x240x24"};
    ::Display* x_ = nullptr;
    ::Window host_ = 0;
    platform::TestClock clock_{1000};
    std::unique_ptr<platform::ScopedClock> useClock_;
    std::unique_ptr<lumivane::DesktopApp> app_;
};

// As the animated desktop (true) and as the screensaver host's hack.
class LvSmallHandedWindowModes : public LvSmallHandedWindow,
                                 public ::testing::WithParamInterface<bool> {};

std::string ModeName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Desktop" : "WindowId";
}

} // namespace

TEST_P(LvSmallHandedWindowModes, AWindowOneByOneAtTheStartIsDrawnOnceItsOwnerSizesIt) {
    ASSERT_NO_FATAL_FAILURE(Start(1, 1, GetParam()));
    // The owner sizes its window 8 s later (on the program's clock).
    ::Display* owner = XOpenDisplay(server_.Name().c_str());
    ASSERT_TRUE(owner);
    const uint64_t started = clock_.NowMilliseconds64();
    std::atomic<bool> firstRunOver{false};
    std::thread sizer([&] {
        while (!firstRunOver && clock_.NowMilliseconds64() - started < 8000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        XResizeWindow(owner, host_, kWidth, kHeight);
        XSync(owner, False);
    });
    const lumivane::DesktopApp::FirstRunResult first = app_->FirstRun();
    firstRunOver = true;
    sizer.join();
    XCloseDisplay(owner);
    // It waited for the window instead of giving up on it.
    ASSERT_EQ(first, lumivane::DesktopApp::FirstRunResult::Ready);
    EXPECT_GE(clock_.NowMilliseconds64() - started, 8000u);
    EXPECT_FALSE(app_->CreateFailed());
    app_->ReadyToLoop();
    ASSERT_TRUE(PassUntil([&] { return Drawing(); })) << "it never drew";
    EXPECT_EQ(app_->Display()->DrawingDisplay()->OutputWidth(), kWidth);
    EXPECT_GT(LitPixels(), kWidth * kHeight / 2);
}

TEST_P(LvSmallHandedWindowModes, AWindowMadeTinyForAMomentIsDrawnAgainOnceItGrows) {
    ASSERT_NO_FATAL_FAILURE(StartDrawing(GetParam()));
    for (const int side : {1, 2, 4}) {
        SCOPED_TRACE(side);
        Resize(side, side);
        // Paused as a covered desktop is: no device, no frames.
        ASSERT_TRUE(PassUntil([&] { return app_->Paused() && !app_->Display()->HasDevice(); }))
            << "it never paused";
        const uint32_t frame = app_->FrameNumber();
        for (int i = 0; i < 5; ++i)
            Pass();
        EXPECT_EQ(app_->FrameNumber(), frame);
    }
    Resize(kWidth, kHeight);
    ASSERT_TRUE(PassUntil([&] { return Drawing(); })) << "it never drew again";
    EXPECT_EQ(app_->Display()->DrawingDisplay()->OutputWidth(), kWidth);
    EXPECT_EQ(app_->Display()->DrawingDisplay()->OutputHeight(), kHeight);
    EXPECT_GT(LitPixels(), kWidth * kHeight / 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, LvSmallHandedWindowModes, ::testing::Values(true, false), ModeName);

// Activation makes a device again at the window's present size; when the
// owner then gives the window its earlier size back, the frames follow it
// there too.
TEST_F(LvSmallHandedWindow, ADeviceMadeOnActivationFollowsTheWindowsNextSize) {
    ASSERT_NO_FATAL_FAILURE(StartDrawing(true));
    lumivane::AppDisplay& display = *app_->Display();
    const lumivane::Display& drawing = *display.DrawingDisplay();
    display.ReleaseDevice();
    Resize(kWidth / 2, kHeight / 2);
    platform::Event focus;
    focus.type = platform::EventType::FocusGained;
    display.HandleEvent(focus);
    ASSERT_TRUE(display.HasDevice());
    EXPECT_EQ(drawing.OutputWidth(), kWidth / 2);

    Resize(kWidth, kHeight);
    display.PresentFrame();
    EXPECT_EQ(drawing.OutputWidth(), kWidth);
    EXPECT_EQ(drawing.OutputHeight(), kHeight);
    EXPECT_EQ(app_->MouseState().width, kWidth);
}
