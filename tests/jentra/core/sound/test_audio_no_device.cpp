// Sound and music with no output device: the device's absence is said once,
// and every sound and music piece after it is skipped without a word; the
// sound libraries below say nothing of their own. The audio library picks its
// drivers once per process, so each silent run is a fresh process of its own.
#include "Jentra/JTAudio.h"
#include "Jentra/JTMusic.h"
#include "tests/jentra/test_audio_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <sys/wait.h>

using namespace audio_fixtures;

namespace {

// Sets an environment variable (null: removes it) for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};

// A game's worth of sound on no device; exits with the number of sounds or
// pieces that loaded anyway (0 expected).
[[noreturn]] void PlayEverythingWithoutADevice() {
    int loaded = 0;
    {
        DataFolder data;
        data.Write("sounds/click", BuildWave(PcmTone(22050, 1, 2205)));
        data.Write("sounds/crunch", BuildWave(ImaAdpcm(22050, 4)));
        const bool mp3 = data.WriteMp3("sounds/Move.mp3", PcmTone(22050, 1, 2205));
        data.Write("music/theme.wav", BuildWave(ImaAdpcm(22050, 20)));
        data.Write("music/plain.wav", BuildWave(PcmTone(22050, 1, 2205)));

        JTGetSoundOptions().sound = true;
        JTGetSoundOptions().musicVolume = 1.0f;
        JTAudio audio;
        gpJTAudio = &audio;
        if (audio.HasDevice()) std::_Exit(100);
        // Each played again and again, as the menu and every move do.
        for (int round = 0; round < 4; ++round) {
            for (const char* name : {"click", "crunch", "CLICK"})
                loaded += audio.PlaySoundA(name, 0, false) >= 0;
            if (mp3) loaded += audio.PlaySoundA("move.wav", 0, false) >= 0;
            loaded += audio.IsPlaying("click");
        }
        JTMusic music;
        music.Init();
        for (const char* track : {"theme.wav", "plain.wav", "theme.wav"}) {
            MusicAction action;
            std::snprintf(action.name, sizeof action.name, "%s", track);
            action.crossFade = true;
            music.PlayMusic(&action);
            loaded += music.IsPlaying();
        }
        music.Term();
        gpJTAudio = nullptr;
    }
    std::fflush(stderr);
    // Straight out: the death test's child has nothing else to run.
    std::_Exit(loaded);
}

constexpr int kADeviceOpened = 3;

// The sound start as the game makes it, on whatever the machine has.
[[noreturn]] void StartSoundOnTheMachine() {
    JTGetSoundOptions().sound = true;
    const bool opened = JTAudio().HasDevice();
    std::fflush(stderr);
    std::_Exit(opened ? kADeviceOpened : 0);
}

} // namespace

TEST(AudioNoDevice, SaysSoOnceAndSkipsEverySoundAndPieceSilently) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process, drivers unchosen
    const ScopedEnv noDriver("ALSOFT_DRIVERS", "none");
    EXPECT_EXIT(PlayEverythingWithoutADevice(), testing::ExitedWithCode(0),
                testing::Eq("Jentra: no sound: no sound output device could be opened\n"));
}

TEST(AudioNoDevice, OnAMachineWithoutSoundOutputTheGamesLineIsTheOnlyOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The system's own driver, as a user's start finds it, with the audio
    // library's log left at its default.
    const ScopedEnv systemDriver("ALSOFT_DRIVERS", "alsa");
    const ScopedEnv defaultLog("ALSOFT_LOGLEVEL", nullptr);
    bool opened = false;
    // The exit status is looked at before the words: where a device opens
    // there is nothing to say, and nothing to check here.
    auto ended = [&opened](int status) {
        opened = WIFEXITED(status) && WEXITSTATUS(status) == kADeviceOpened;
        return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || opened);
    };
    EXPECT_EXIT(StartSoundOnTheMachine(), ended, testing::Truly([&opened](const std::string& said) {
                    return opened ||
                           said == "Jentra: no sound: no sound output device could be opened\n";
                }));
    if (opened) GTEST_SKIP() << "a sound output device opened on this machine";
}
