// The screen saver as a user meets it, on an X server of the test's own and
// with every core busy, while its conversion's box stays up (the decoder
// never finishes): a click or a key made on the box the moment it shows
// ends the saver, and while the box shows the keyboard focus is with the
// saver's own window, which outlasts the box.
#include "desktop/display/texture_cache/progress_window.h"
#include "platform/x11_windows.h"
#include "tests/desktop/app/app_on_x_test.h"
#include "tests/desktop/app/x_window_pixels.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace app_test;
using platform_test::Child;

namespace {

constexpr int kScreenWidth = 640, kScreenHeight = 480;

// A busy loop on each core for as long as it lives.
class BusyCores {
public:
    BusyCores() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i)
            threads_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyCores() {
        stop_ = true;
        for (std::thread& thread : threads_)
            thread.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

enum class Input { Click, Key };

class LvSaverBoxOnX : public AppOnXTest {
protected:
    LvSaverBoxOnX() : AppOnXTest("640x480x24") {}

    void SetUp() override {
        AppOnXTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A window that went before it is asked about is no fault here.
        platform::SetQuietXConnection(x_, true);
        // Top-level windows as they appear, the pointer in the middle of the
        // screen, where the box shows.
        XSelectInput(x_, DefaultRootWindow(x_), SubstructureNotifyMask);
        XWarpPointer(x_, 0, DefaultRootWindow(x_), 0, 0, 0, 0, kScreenWidth / 2, kScreenHeight / 2);
        XSync(x_, False);
        // One source, whose decoder begins and then waits for good.
        const std::filesystem::path textures = dataRoot_ / "Models" / "Textures";
        std::filesystem::create_directories(textures);
        shell_test::WriteFile(textures / "slow.tex", "slow");
    }
    void TearDown() override {
        ::Display* closing = x_;
        AppOnXTest::TearDown();
        if (closing) platform::SetQuietXConnection(closing, false);
    }

    // The saver, with no arguments.
    void StartSaver() {
        program_ = StartWithDecoderStandIn(Dir() / "bin", {LUMIVANE_PROGRAM});
        ASSERT_TRUE(program_->Started());
    }

    // The box's window the moment the X server shows it (this connection
    // hears of it as the program's own does); 0 when the saver ended or
    // worked on without showing one.
    ::Window BoxAsItShows() {
        ::Window box = 0;
        WaitWhileItWorks(*program_, std::chrono::seconds(20), [&] {
            // Waits on the server, so as to answer the moment it tells.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            while (box == 0 && std::chrono::steady_clock::now() < until) {
                while (box == 0 && XPending(x_)) {
                    XEvent event;
                    XNextEvent(x_, &event);
                    XWindowAttributes shown;
                    if (event.type == MapNotify &&
                        XGetWindowAttributes(x_, event.xmap.window, &shown) &&
                        shown.width == lumivane::kProgressWidth &&
                        shown.height == lumivane::kProgressHeight)
                        box = event.xmap.window;
                }
                pollfd readable{ConnectionNumber(x_), POLLIN, 0};
                if (box == 0) poll(&readable, 1, 20);
            }
            return box != 0;
        });
        return box;
    }

    // The input, as a device makes it: a click where the pointer is (on the
    // box), a key to the window with the keyboard focus. The saver is held
    // still meanwhile, as a busy machine holds it: the input waits for it.
    void MakeWhileHeld(Input input) {
        kill(program_->Pid(), SIGSTOP);
        EXPECT_TRUE(MakeInput(input == Input::Click ? "click 1" : "key space"));
        kill(program_->Pid(), SIGCONT);
    }

    // The saver ended, as input ends it. Nothing else ends it here: the
    // conversion never finishes.
    void ExpectEnded() {
        EXPECT_EQ(
            FinishUnlessItWorksOn(*program_, std::chrono::seconds(5), std::chrono::seconds(60)), 0)
            << program_->Stderr();
    }

    std::unique_ptr<Child> program_;
};

class LvSaverBoxInputOnX : public LvSaverBoxOnX, public ::testing::WithParamInterface<Input> {};

const char* NameOf(Input input) {
    return input == Input::Click ? "Click" : "Key";
}

std::string InputName(const ::testing::TestParamInfo<Input>& info) {
    return NameOf(info.param);
}

void PrintTo(Input input, std::ostream* out) {
    *out << NameOf(input);
}

} // namespace

TEST_P(LvSaverBoxInputOnX, InputTheMomentTheBoxShowsEndsTheSaver) {
    BusyCores busy;
    StartSaver();
    ASSERT_NE(BoxAsItShows(), 0u) << program_->Stderr();
    // Made on the window the user sees appear, which is the one that stays.
    MakeWhileHeld(GetParam());
    ExpectEnded();
}

INSTANTIATE_TEST_SUITE_P(Inputs, LvSaverBoxInputOnX, ::testing::Values(Input::Click, Input::Key),
                         InputName);

TEST_F(LvSaverBoxOnX, AKeyWhileTheBoxShowsGoesToAWindowThatOutlastsItAndEndsTheSaver) {
    BusyCores busy;
    StartSaver();
    const ::Window box = BoxAsItShows();
    ASSERT_NE(box, 0u) << program_->Stderr();
    // With no window manager the box is given the keyboard focus as it
    // shows, and as it goes the focus goes to no window. Once the box shows
    // its words the program is done making it, and the saver's own window
    // has the focus.
    using lumivane::kProgressHeight, lumivane::kProgressWidth;
    ASSERT_TRUE(WaitWhileItWorks(*program_, std::chrono::seconds(20), [&] {
        return LitPixels(x_, box, kProgressWidth, kProgressHeight) >
               kProgressWidth * kProgressHeight / 2;
    })) << program_->Stderr();
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(x_, &focus, &revert);
    XWindowAttributes attributes{};
    EXPECT_TRUE(focus != box && focus != None && focus != PointerRoot &&
                XGetWindowAttributes(x_, focus, &attributes) && attributes.width == kScreenWidth &&
                attributes.height == kScreenHeight)
        << "the keyboard focus is with window 0x" << std::hex << focus << ", the box is 0x" << box;
    MakeWhileHeld(Input::Key);
    ExpectEnded();
}
