// The screen saver's start on an X server of the test's own, with its real
// windows and a scripted display and scene, on a test clock: a click or a
// key made as its windows appear ends it, the click too although it comes
// with the windows' change of focus, and so does a key on a box of the
// program's own (as the conversion shows) or after the box went, and a key
// that comes after the start's last look, as the run begins.
#include "desktop/display/texture_cache/progress_window.h"
#include "tests/desktop/app/app_on_x_test.h"

#include <X11/Xlib.h>

#include <functional>

using namespace app_test;

namespace {

// The real windows, with something done right after the saver's are made:
// before the program reads any event.
class WindowsThen : public lumivane::WindowSystem {
public:
    explicit WindowsThen(std::function<void()> then) : then_(std::move(then)) {}
    bool OpenDisplay(std::string* error) override { return real_->OpenDisplay(error); }
    std::unique_ptr<lumivane::HostWindow> Foreign(uint64_t id) override {
        return real_->Foreign(id);
    }
    std::unique_ptr<lumivane::HostWindow> OpenScreensaverWindows(const std::string& t,
                                                                 bool hold) override {
        auto windows = real_->OpenScreensaverWindows(t, hold);
        if (windows) then_();
        return windows;
    }
    std::unique_ptr<lumivane::HostWindow> OpenStandInHost(const std::string& t, int w,
                                                          int h) override {
        return real_->OpenStandInHost(t, w, h);
    }
    bool DesktopSize(int& w, int& h) override { return real_->DesktopSize(w, h); }
    bool ProbeGraphics(std::string* error) override { return real_->ProbeGraphics(error); }

private:
    std::unique_ptr<lumivane::WindowSystem> real_ = lumivane::CreateSystemWindows();
    std::function<void()> then_;
};

enum class Input { Click, Key, KeyOnABox, KeyAfterABox, KeyAsTheRunBegins };

class LvSaverStartOnX : public AppOnXTest, public ::testing::WithParamInterface<Input> {
protected:
    LvSaverStartOnX() : AppOnXTest("320x240x24") {}

    // As a device makes it, where the pointer is (over the saver) or to the
    // window with the focus; the program's connection holds it on return.
    void Make(const char* what) { ASSERT_TRUE(MakeInput(what)) << what; }

    // A box of the program's own, as the conversion shows, over the saver
    // while `meanwhile` is done.
    static void Box(const std::function<void()>& meanwhile) {
        auto box = lumivane::ProgressWindow::Open("box", "", true);
        ASSERT_TRUE(box);
        box->Show(0, 1);
        meanwhile();
    }

    // Starts the saver, doing `then` as its windows appear, `beforeRun` once
    // the start is done and `duringLoad` in its model load; answers whether
    // the start ended there.
    bool StartEnds(std::function<void()> then, std::function<void()> duringLoad = nullptr,
                   std::function<void()> beforeRun = nullptr) {
        lumivane::AppServices services = Services();
        services.windows = std::make_unique<WindowsThen>(std::move(then));
        // The load asks whether to stop, as the models' does.
        scene_.duringModelLoad = [duringLoad] {
            if (duringLoad) duringLoad();
        };
        lumivane::DesktopApp app(std::move(services));
        EXPECT_TRUE(app.SetUpMode({}));
        EXPECT_TRUE(app.ScreensaverMode());
        const auto started = app.Startup();
        if (started != lumivane::DesktopApp::StartupResult::Ready)
            return started == lumivane::DesktopApp::StartupResult::Stopped;
        if (beforeRun) beforeRun();
        app.BeginRun();
        app.FirstRun();
        return app.Quitting();
    }

    platform::TestClock clock_{1000};
    platform::ScopedClock useClock_{clock_};
};

const char* NameOf(Input input) {
    switch (input) {
    case Input::Click:
        return "Click";
    case Input::Key:
        return "Key";
    case Input::KeyOnABox:
        return "KeyOnABox";
    case Input::KeyAfterABox:
        return "KeyAfterABox";
    case Input::KeyAsTheRunBegins:
        return "KeyAsTheRunBegins";
    }
    return "";
}

std::string InputName(const ::testing::TestParamInfo<Input>& info) {
    return NameOf(info.param);
}

void PrintTo(Input input, std::ostream* out) {
    *out << NameOf(input);
}

} // namespace

TEST_P(LvSaverStartOnX, InputAsItsWindowsAppearEndsIt) {
    switch (GetParam()) {
    case Input::Click:
        // Read with the windows' focus change: not taken for a focusing one.
        EXPECT_TRUE(StartEnds([&] { Make("click 1"); }));
        break;
    case Input::Key:
        // Typed before the run: no command for it, yet the end of the saver.
        EXPECT_TRUE(StartEnds([&] { Make("key space"); }));
        break;
    case Input::KeyOnABox:
        // Typed on the box, which goes before the program reads it.
        EXPECT_TRUE(StartEnds([&] { Box([&] { Make("key space"); }); }));
        break;
    case Input::KeyAfterABox:
        // The box took the focus and left it to no window.
        EXPECT_TRUE(StartEnds([&] { Box([] {}); }, [&] { Make("key space"); }));
        break;
    case Input::KeyAsTheRunBegins:
        // Too late for the start's own look (the conversion's box went
        // just then, say): to a screen saver no command, but its end.
        EXPECT_TRUE(StartEnds([] {}, nullptr, [&] { Make("key space"); }));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, LvSaverStartOnX,
                         ::testing::Values(Input::Click, Input::Key, Input::KeyOnABox,
                                           Input::KeyAfterABox, Input::KeyAsTheRunBegins),
                         InputName);
