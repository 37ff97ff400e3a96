// The whole converter: nothing to do makes no window; every file is
// converted with the progress shown and the abort test run after each; an
// abort stops it with the rest kept, its decoder ended at once; a decoder
// that overruns a limit, crashes or sleeps has its source refused, one
// ended from outside costs its source a start, one that cannot be started
// is said once; the real decoder works under its filter; and the progress
// window's picture.
#include "desktop/display/texture_cache/image_codec_table.h"
#include "desktop/display/texture_cache/refused_sources.h"
#include "desktop/display/texture_cache/texture_cache.h"
#include "desktop/display/texture_cache/texture_conversion.h"
#include "platform/folder_lock.h"
#include "platform/font/text_renderer.h"
#include "platform/image/image.h"
#include "platform/process/limited_child.h"
#include "tests/desktop/display/texture_cache/tex_fixtures.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

using namespace lumivane;
using namespace lumivane_test;

namespace {

struct RecordingView : ProgressView {
    std::vector<std::pair<int, int>>* shown;
    explicit RecordingView(std::vector<std::pair<int, int>>* log) : shown(log) {}
    void Show(int done, int total) override { shown->push_back({done, total}); }
};

class FakeHost : public TextureCacheHost {
public:
    // Abort once this many files are done (-1: never), or once this says so.
    int abortAfterFiles = -1;
    std::function<bool()> abortWhen;
    std::optional<TextureDecoder> decoder;
    int filesDone = 0;
    int abortTests = 0;
    int viewsOpened = 0;
    int openedTotal = 0;
    std::vector<std::pair<int, int>> shown;
    std::vector<std::string> failed;
    std::thread::id caller = std::this_thread::get_id();
    bool wrongThread = false;

    bool ShouldAbort() override {
        Check();
        ++abortTests;
        return (abortAfterFiles >= 0 && filesDone >= abortAfterFiles) || (abortWhen && abortWhen());
    }
    void FileDone() override {
        Check();
        ++filesDone;
    }
    void FileFailed(const std::filesystem::path& file, const std::string& why) override {
        Check();
        failed.push_back(file.filename().string());
        said.push_back(why);
    }
    std::unique_ptr<ProgressView> OpenProgress(int total) override {
        Check();
        ++viewsOpened;
        openedTotal = total;
        return std::make_unique<RecordingView>(&shown);
    }
    void ReportStartFailure() override { ADD_FAILURE() << "the converter should start"; }
    TextureDecoder Decoder() override { return decoder ? *decoder : TextureCacheHost::Decoder(); }
    std::vector<std::string> said;

private:
    void Check() { wrongThread |= std::this_thread::get_id() != caller; }
};

class LvTextureCache : public ::testing::Test {
protected:
    std::filesystem::path Textures() const { return root.Path() / "models" / "textures"; }
    std::filesystem::path Screens() const { return root.Path() / "loadscreens"; }

    void WriteSources(int textures) {
        for (int i = 0; i < textures; ++i)
            WriteTex(
                Textures() / ("t" + std::to_string(i) + ".tex"),
                MakePicture(PixelFormat::X8R8G8B8, 16, 16, [i](int, int) { return uint32_t(i); }));
        WriteTex(Screens() / "LoadScreen.tex",
                 MakePicture(PixelFormat::X8R8G8B8, 20, 10, [](int, int) { return 0x404040u; }));
    }

    // The stand-in decoder (decoder_stand_in_main.cpp) under small limits.
    void UseStandIn() {
        host.decoder = TextureDecoder{
            platform_test::TestProgramFolder() / "texture_decoder_stand_in", uint64_t(64) << 20, 1};
    }
    void WriteText(const std::filesystem::path& path, const std::string& text) {
        WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    }

    platform_test::TempDir root;
    FakeHost host;
};

} // namespace

TEST_F(LvTextureCache, NothingToDoAnswersOneWithoutAWindow) {
    std::filesystem::create_directories(Textures() / "folder.tex"); // a folder is no source
    WriteBytes(Textures() / "ready.dds", {1, 2, 3});
    EXPECT_EQ(BuildTextureCache(root.Path(), host), 1);
    EXPECT_EQ(host.viewsOpened, 0);
    EXPECT_EQ(host.abortTests, 0);
    EXPECT_EQ(BuildTextureCache(root.Path() / "missing", host), 1);
}

TEST_F(LvTextureCache, ConvertsEverythingWithProgressAndAnAbortTestPerFile) {
    WriteSources(3);
    WriteBytes(Textures() / "broken.tex", std::vector<uint8_t>(64, 7));
    EXPECT_EQ(FindTextureCacheWork(root.Path()).Total(), 5);

    EXPECT_EQ(BuildTextureCache(root.Path(), host), 1);
    EXPECT_FALSE(host.wrongThread);
    EXPECT_EQ(host.viewsOpened, 1);
    EXPECT_EQ(host.openedTotal, 5);
    EXPECT_EQ(host.filesDone, 5);
    EXPECT_GE(host.abortTests, 5);
    ASSERT_FALSE(host.shown.empty());
    EXPECT_EQ(host.shown.back(), std::make_pair(5, 5));
    EXPECT_EQ(host.failed, std::vector<std::string>{"broken.tex"});
    EXPECT_EQ(Listing(Textures()),
              (std::vector<std::string>{"broken.tex", "t0.dds", "t1.dds", "t2.dds"}));
    EXPECT_EQ(Listing(Screens()), std::vector<std::string>{"LoadScreen.bmp"});
}

TEST_F(LvTextureCache, AnAbortStopsAfterTheCurrentFileAndKeepsTheRest) {
    WriteSources(3);
    host.abortAfterFiles = 1;
    EXPECT_EQ(BuildTextureCache(root.Path(), host), 0);
    EXPECT_EQ(host.filesDone, 1);
    EXPECT_EQ(Listing(Textures()), (std::vector<std::string>{"t0.dds", "t1.tex", "t2.tex"}));
    EXPECT_EQ(Listing(Screens()), std::vector<std::string>{"LoadScreen.tex"});

    // The next start goes on where this one stopped.
    FakeHost again;
    EXPECT_EQ(BuildTextureCache(root.Path(), again), 1);
    EXPECT_EQ(again.openedTotal, 3);
    EXPECT_EQ(Listing(Textures()), (std::vector<std::string>{"t0.dds", "t1.dds", "t2.dds"}));
}

TEST_F(LvTextureCache, SourcesThatDoNotDecodeArePassedOverUntilTheyChange) {
    WriteSources(1);
    // A JP2 whose size marker claims 4,096 tiles of 1 x 1 in a few hundred
    // bytes, and a load screen that is no JP2 at all.
    WriteTex(Textures() / "crowded.tex",
             MakePicture(PixelFormat::X8R8G8B8, 64, 64, [](int, int) { return 0x102030u; }));
    std::vector<uint8_t> crowded = ReadBytes(Textures() / "crowded.tex");
    const uint8_t sizeMarker[] = {0xFF, 0x4F, 0xFF, 0x51};
    const auto found = std::search(crowded.begin(), crowded.end(), sizeMarker, sizeMarker + 4);
    ASSERT_NE(found, crowded.end());
    const size_t tileSize = size_t(found - crowded.begin()) + 24; // XTsiz, then YTsiz
    for (size_t at : {tileSize, tileSize + 4}) {
        std::fill_n(crowded.begin() + long(at), 3, uint8_t(0));
        crowded[at + 3] = 1;
    }
    WriteBytes(Textures() / "crowded.tex", crowded);
    WriteBytes(Screens() / "junk.tex", std::vector<uint8_t>(64, 7));
    // A source larger than any picture file may be (sparse: it takes no
    // room), refused for its length.
    WriteBytes(Textures() / "huge.tex", {0});
    std::filesystem::resize_file(Textures() / "huge.tex",
                                 platform::image::kMaxPictureFileBytes + 1);

    EXPECT_EQ(BuildTextureCache(root.Path(), host), 1);
    EXPECT_EQ(host.openedTotal, 5);
    EXPECT_EQ(host.failed, (std::vector<std::string>{"crowded.tex", "huge.tex", "junk.tex"}));
    EXPECT_NE(host.said[1].find("MB a picture file may be"), std::string::npos) << host.said[1];
    EXPECT_EQ(Listing(Textures()), (std::vector<std::string>{"crowded.tex", "huge.tex", "t0.dds"}));

    // The next start has nothing to do, and keeps both sources.
    FakeHost second;
    EXPECT_EQ(FindTextureCacheWork(root.Path()).Total(), 0);
    EXPECT_EQ(BuildTextureCache(root.Path(), second), 1);
    EXPECT_EQ(second.viewsOpened, 0);
    EXPECT_EQ(Listing(Textures()), (std::vector<std::string>{"crowded.tex", "huge.tex", "t0.dds"}));
    EXPECT_EQ(Listing(Screens()), (std::vector<std::string>{"LoadScreen.bmp", "junk.tex"}));

    // A source that changed is tried again: the load screen is now good.
    WriteTex(Screens() / "junk.tex",
             MakePicture(PixelFormat::X8R8G8B8, 8, 8, [](int, int) { return 0x808080u; }));
    FakeHost third;
    EXPECT_EQ(BuildTextureCache(root.Path(), third), 1);
    EXPECT_EQ(third.openedTotal, 1);
    EXPECT_TRUE(third.failed.empty());
    EXPECT_EQ(Listing(Screens()), (std::vector<std::string>{"LoadScreen.bmp", "junk.bmp"}));
    EXPECT_EQ(FindTextureCacheWork(root.Path()).Total(), 0) << "crowded.tex is still passed over";
}

TEST_F(LvTextureCache, ARefusedSourceIsKnownByItsBytesNotItsLengthAndDate) {
    // A damaged source and the good one that mends it: the same length and
    // the same date, as unpacking an archive of fixed dates leaves them.
    const std::filesystem::path hull = Textures() / "hull.tex";
    WriteTex(hull, MakePicture(PixelFormat::X8R8G8B8, 16, 16, [](int, int) { return 0x2060C0u; }));
    const std::vector<uint8_t> good = ReadBytes(hull);
    const std::vector<uint8_t> damaged(good.size(), 7);
    const auto date = std::filesystem::last_write_time(hull);
    const auto put = [&](const std::vector<uint8_t>& bytes) {
        WriteBytes(hull, bytes);
        std::filesystem::last_write_time(hull, date);
    };
    put(damaged);
    EXPECT_EQ(BuildTextureCache(root.Path(), host), 1);
    EXPECT_EQ(host.failed, std::vector<std::string>{"hull.tex"});
    EXPECT_EQ(FindTextureCacheWork(root.Path()).Total(), 0);

    put(good);
    FakeHost mended;
    EXPECT_EQ(BuildTextureCache(root.Path(), mended), 1);
    EXPECT_TRUE(mended.failed.empty());
    EXPECT_EQ(Listing(Textures()), std::vector<std::string>{"hull.dds"});

    // A list of the older kind (length, time, path) remembers nothing: its
    // source is tried again.
    put(damaged);
    WriteBytes(root.Path() / kRefusedSourcesFile, [&] {
        const std::string line = std::to_string(damaged.size()) + " " +
                                 std::to_string(date.time_since_epoch().count()) +
                                 " models/textures/hull.tex\n";
        return std::vector<uint8_t>(line.begin(), line.end());
    }());
    EXPECT_EQ(FindTextureCacheWork(root.Path()).Total(), 1);
}

TEST_F(LvTextureCache, ADecoderStoppedByALimitOrCrashingHasItsSourceRefusedForGood) {
    UseStandIn();
    WriteText(Textures() / "crash.tex", "crash");
    WriteText(Textures() / "memory.tex", "memory");
    WriteText(Textures() / "time.tex", "time");
    EXPECT_EQ(BuildTextureCache(root.Path(), host), 1);
    ASSERT_EQ(host.failed, (std::vector<std::string>{"crash.tex", "memory.tex", "time.tex"}));
    EXPECT_NE(host.said[0].find("its decoder crashed on it (signal 6"), std::string::npos)
        << host.said[0];
    EXPECT_NE(host.said[1].find("its decoder needed more than 64 MB of memory"), std::string::npos)
        << host.said[1];
    EXPECT_NE(host.said[2].find("its decoder needed more than 1 second of processor time"),
              std::string::npos)
        << host.said[2];
    // They stay, with nothing of their decoders' beside them, and the next
    // start passes them over.
    EXPECT_EQ(Listing(Textures()),
              (std::vector<std::string>{"crash.tex", "memory.tex", "time.tex"}));
    EXPECT_EQ(FindTextureCacheWork(root.Path()).Total(), 0);
}

TEST_F(LvTextureCache, AnAbortEndsTheDecoderAtOnceAndLeavesNoFileOfItsOwn) {
    UseStandIn();
    WriteText(Textures() / "slow.tex", "slow");
    WriteSources(1);
    // The abort comes while the decoder is writing its Targa.
    pid_t decoder = 0;
    host.abortWhen = [&] {
        for (const std::string& name : Listing(Textures()))
            if (name.rfind("slow.tga.tmp", 0) == 0) decoder = std::stoi(name.substr(12));
        return decoder != 0;
    };
    EXPECT_EQ(BuildTextureCache(root.Path(), host), 0);
    ASSERT_NE(decoder, 0);
    errno = 0;
    EXPECT_EQ(waitpid(decoder, nullptr, WNOHANG), -1) << "the decoder was collected";
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(Listing(Textures()), (std::vector<std::string>{"slow.tex", "t0.tex"}));
    EXPECT_EQ(FindTextureCacheWork(root.Path()).Total(), 3) << "an abort refuses nothing";
}

// A decoder ended by a signal from outside (a person's kill, the system
// short of memory, even a SIGSEGV that another process sends) costs only
// its source: the others convert, and it is tried again at a later start.
// While the program itself is ending, the conversion ends with it and the
// end counts for nothing. Ended so at three starts in a row, the source is
// put aside in words.
TEST_F(LvTextureCache, ADecoderEndedFromOutsideCostsOnlyItsSourceAndThreeInARowPutItAside) {
    UseStandIn();
    WriteText(Textures() / "slow.tex", "slow");
    WriteText(Textures() / "t0.tex", "good");
    WriteText(Screens() / "LoadScreen.tex", "good");
    // A start at which slow.tex's decoder gets `signal` as soon as it
    // writes, and the program ends meanwhile when `programEnding`.
    const auto start = [&](int signal, bool programEnding) {
        FakeHost outside;
        outside.decoder = host.decoder;
        pid_t decoder = 0;
        outside.abortWhen = [&] {
            for (const std::string& name : Listing(Textures()))
                if (decoder == 0 && name.rfind("slow.tga.tmp", 0) == 0) {
                    decoder = std::stoi(name.substr(12));
                    kill(decoder, signal);
                }
            return programEnding && decoder != 0;
        };
        const int result = BuildTextureCache(root.Path(), outside);
        EXPECT_NE(decoder, 0);
        return std::make_pair(result, outside.said);
    };

    const auto [ending, endingSaid] = start(SIGTERM, true);
    EXPECT_EQ(ending, 0);
    EXPECT_EQ(Listing(Textures()), (std::vector<std::string>{"slow.tex", "t0.tex"}));

    const auto [first, firstSaid] = start(SIGKILL, false);
    EXPECT_EQ(first, 1);
    ASSERT_EQ(firstSaid.size(), 1u);
    EXPECT_NE(firstSaid[0].find("its decoder was ended from outside (signal 9,"), std::string::npos)
        << firstSaid[0];
    EXPECT_NE(firstSaid[0].find("tried again at a later start"), std::string::npos) << firstSaid[0];
    EXPECT_EQ(Listing(Textures()), (std::vector<std::string>{"slow.tex", "t0.dds"}));
    EXPECT_EQ(Listing(Screens()), std::vector<std::string>{"LoadScreen.bmp"});

    const auto [second, secondSaid] = start(SIGSEGV, false);
    ASSERT_EQ(secondSaid.size(), 1u);
    EXPECT_NE(secondSaid[0].find("ended from outside (signal 11,"), std::string::npos)
        << secondSaid[0];
    EXPECT_EQ(FindTextureCacheWork(root.Path()).Total(), 1);

    const auto [third, thirdSaid] = start(SIGTERM, false);
    ASSERT_EQ(thirdSaid.size(), 1u);
    EXPECT_NE(thirdSaid[0].find("at 3 starts in a row; it is put aside until it changes"),
              std::string::npos)
        << thirdSaid[0];
    EXPECT_EQ(Listing(Textures()), (std::vector<std::string>{"slow.tex", "t0.dds"}));
    EXPECT_EQ(FindTextureCacheWork(root.Path()).Total(), 0);
}

// A decoder reaches nothing but its picture and cannot hold the conversion:
// one that writes past the largest picture is ended by its file limit, one
// that sleeps with nothing to do by its sleep limit (their sources refused,
// and the others go on), and what one writes on its standard error reaches
// no terminal: it is said as plain text.
TEST_F(LvTextureCache, ADecoderIsHeldToItsPictureAndCannotHoldTheConversion) {
    UseStandIn();
    host.decoder->sleepSeconds = 1;
    WriteText(Textures() / "flood.tex", "flood");
    WriteText(Textures() / "noisy.tex", "noisy");
    WriteText(Textures() / "slow.tex", "slow");
    WriteText(Textures() / "t0.tex", "good");
    EXPECT_EQ(BuildTextureCache(root.Path(), host), 1);
    ASSERT_EQ(host.failed, (std::vector<std::string>{"flood.tex", "noisy.tex", "slow.tex"}));
    EXPECT_NE(host.said[0].find("its decoder wrote more than the " +
                                std::to_string(kDecoderTargaBytes) + " bytes"),
              std::string::npos)
        << host.said[0];
    EXPECT_NE(host.said[1].find("?]0;a title??[2Jall textures converted | not really"),
              std::string::npos)
        << host.said[1];
    EXPECT_TRUE(std::none_of(host.said[1].begin(), host.said[1].end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20;
    })) << host.said[1];
    EXPECT_NE(host.said[2].find("its decoder slept for 1 second with no work done"),
              std::string::npos)
        << host.said[2];
    EXPECT_EQ(Listing(Textures()),
              (std::vector<std::string>{"flood.tex", "noisy.tex", "slow.tex", "t0.dds"}));
    EXPECT_EQ(FindTextureCacheWork(root.Path()).Total(), 0);
}

// The real decoder reads its source under its system-call filter: the
// kernel shows it in the decoder's status, looked at once it has ended and
// before it is collected.
TEST_F(LvTextureCache, TheDecoderDecodesUnderItsSystemCallFilter) {
    const std::filesystem::path tex = Textures() / "noise.tex";
    WriteTex(tex, MakePicture(PixelFormat::X8R8G8B8, 64, 64, [](int x, int y) {
                 return uint32_t(x * 2654435761u ^ y * 40503u) & 0xFFFFFF;
             }));
    const TextureDecoder decoder = InstalledTextureDecoder();
    platform::LimitedChild child;
    std::string error;
    ASSERT_TRUE(child.Start(decoder.program, {std::to_string(decoder.memoryBytes), tex.string()},
                            DecoderLimits(decoder), &error))
        << error;
    const pid_t pid = child.Pid();
    siginfo_t ended{};
    ASSERT_EQ(waitid(P_PID, id_t(pid), &ended, WEXITED | WNOWAIT), 0);
    std::string filter;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Seccomp:", 0) == 0) filter = line.substr(line.find_last_of(" \t") + 1);
    const platform::ChildEnd end = child.Wait();
    EXPECT_EQ(filter, "2") << "the decoder ran unfiltered";
    EXPECT_EQ(end.kind, platform::ChildEndKind::Exited);
    EXPECT_EQ(end.exitCode, 0) << end.output;
    EXPECT_EQ(
        Listing(Textures()),
        (std::vector<std::string>{"noise.tex", DecoderTargaFile(tex, pid).filename().string()}));
}

TEST_F(LvTextureCache, ADecoderThatCannotStartIsSaidOnceAndHeldAgainstNoSource) {
    WriteSources(2);
    host.decoder = TextureDecoder{root.Path() / "no-decoder"};
    EXPECT_EQ(BuildTextureCache(root.Path(), host), 1);
    ASSERT_EQ(host.said.size(), 1u);
    EXPECT_NE(host.said[0].find("the texture decoder cannot be started"), std::string::npos)
        << host.said[0];
    EXPECT_NE(host.said[0].find("no-decoder"), std::string::npos) << host.said[0];
    EXPECT_EQ(FindTextureCacheWork(root.Path()).Total(), 3);
    EXPECT_EQ(Listing(Textures()), (std::vector<std::string>{"t0.tex", "t1.tex"}));
}

// The DDS step stops too when asked, leaving the source as it was.
TEST_F(LvTextureCache, AStoppedTextureLeavesItsSourceAndNothingElse) {
    WriteSources(1);
    ImageCodecTable codecs;
    codecs.Init();
    const std::filesystem::path tex = Textures() / "t0.tex";
    ASSERT_EQ(DecodeSourceToTarga(codecs, tex), SourceOutcome::Decoded);
    const std::atomic<bool> stop{true};
    std::string error;
    EXPECT_FALSE(FinishTexture(codecs, tex, &error, &stop));
    EXPECT_EQ(Listing(Textures()), std::vector<std::string>{"t0.tex"});
}

TEST(LvTextureCacheProgress, TextHasOneDotPerFileLeftPlusOne) {
    EXPECT_EQ(ProgressText("Unpacking", 0, 3), "Unpacking\n....");
    EXPECT_EQ(ProgressText("Unpacking", 3, 3), "Unpacking\n.");
}

TEST(LvTextureCacheProgress, PictureHasTheBannerAndCentredTextBelowIt) {
    auto font =
        platform::TextRenderer::Open(platform::FindSystemFont(platform::FontStyle::BoldItalic), 16);
    ASSERT_TRUE(font);
    const Image picture = PaintProgress(font.get(), ProgressText("Unpacking textures", 0, 6));
    ASSERT_EQ(picture.width, kProgressWidth);
    ASSERT_EQ(picture.height, kProgressHeight);
    const auto pixel = [&](int x, int y) {
        const uint8_t* p = picture.pixels.data() + (size_t(y) * kProgressWidth + size_t(x)) * 4;
        return uint32_t(p[2] << 16 | p[1] << 8 | p[0]);
    };
    EXPECT_LT(pixel(2, 5) & 0xFF, 0xC0); // the banner's dark blue at the top left
    int inkLeft = kProgressWidth, inkRight = -1, inkTop = kProgressHeight, inkBottom = -1;
    for (int y = kProgressTextTop - 3; y < kProgressHeight; ++y)
        for (int x = 0; x < kProgressWidth; ++x)
            if (pixel(x, y) != 0xFFFFFF) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
    EXPECT_GE(inkTop, kProgressTextTop);
    EXPECT_GT(inkBottom, inkTop + 16); // two lines
    EXPECT_NEAR((inkLeft + inkRight) / 2.0, kProgressWidth / 2.0, 8.0);
}

// Two programs starting over one data folder: the second waits for the
// first (heeding its abort test meanwhile) instead of converting the same
// sources beside it, each deleting what the other still reads.
TEST_F(LvTextureCache, ASecondConverterOfOneFolderWaitsForTheFirst) {
    WriteSources(2);
    int held[2], release[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t other = fork(); // holds the folder as a converter does
    if (other == 0) {
        close(release[1]);
        platform::FolderLock lock(root.Path());
        char byte = lock.TryLock() ? 1 : 0;
        _exit(write(held[1], &byte, 1) == 1 && byte && read(release[0], &byte, 1) >= 0 ? 0 : 1);
    }
    ASSERT_GT(other, 0);
    close(held[1]);
    close(release[0]);
    char byte = 0;
    ASSERT_EQ(read(held[0], &byte, 1), 1);
    close(held[0]);
    ASSERT_EQ(byte, 1) << "the other could not take the folder";
    // Until the other lets go, nothing here is converted; then it is.
    bool convertedWhileHeld = false;
    host.abortWhen = [&] {
        if (host.abortTests == 1) {
            convertedWhileHeld =
                Listing(Textures()) != std::vector<std::string>{"t0.tex", "t1.tex"};
            close(release[1]);
            int status = -1;
            EXPECT_EQ(waitpid(other, &status, 0), other);
            EXPECT_EQ(status, 0);
        }
        return false;
    };
    EXPECT_EQ(BuildTextureCache(root.Path(), host), 1);
    EXPECT_FALSE(convertedWhileHeld);
    EXPECT_EQ(Listing(Textures()), (std::vector<std::string>{"t0.dds", "t1.dds"}));
    EXPECT_TRUE(host.failed.empty());
}
