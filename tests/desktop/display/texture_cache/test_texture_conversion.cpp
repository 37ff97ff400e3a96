// One ".tex" file at a time: textures become DDS files with their chains
// (DXT1, DXT3, or an R5G6B5 normal map for bump textures), load screens
// become bitmaps, and a source that cannot be converted stays untouched.
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "desktop/display/texture_cache/image_codec_table.h"
#include "desktop/display/texture_cache/texture_cache.h"
#include "desktop/display/texture_cache/texture_conversion.h"
#include "platform/image/bmp.h"
#include "platform/image/dds.h"
#include "platform/image/dxt.h"
#include "platform/image/jpeg2000_codestream.h"
#include "tests/address_space.h"
#include "tests/picture_bombs.h"
#include "tests/desktop/display/texture_cache/tex_fixtures.h"
#include "tests/platform/image/openjpeg_encoding.h"

using test_support::AddressSpaceBytes;

using namespace lumivane;
using namespace lumivane_test;
using platform::image::TextureImage;

namespace {

class LvTextureConversion : public ::testing::Test {
protected:
    void SetUp() override { codecs.Init(); }

    std::filesystem::path Textures() const { return root.Path() / "Models" / "Textures"; }

    TextureImage ReadDds(const std::filesystem::path& path) {
        TextureImage texture;
        std::string error;
        EXPECT_TRUE(platform::image::DecodeDds(ReadBytes(path), texture, &error)) << error;
        return texture;
    }

    // The 16-bit pixel at (x, y) of an R5G6B5 level.
    static uint16_t Word(const Image& level, int x, int y) {
        const size_t i = (size_t(y) * size_t(level.width) + size_t(x)) * 2;
        return uint16_t(level.pixels[i] | level.pixels[i + 1] << 8);
    }

    // Writes the source `name` and converts it: it must be refused for
    // what its bytes hold, in words that say `words`.
    void ExpectRefused(const std::string& name, const std::vector<uint8_t>& file,
                       const std::string& words) {
        SCOPED_TRACE(name);
        WriteBytes(Textures() / name, file);
        std::string error;
        bool refused = false;
        EXPECT_FALSE(ConvertTexture(codecs, Textures() / name, &error, &refused));
        EXPECT_TRUE(refused);
        EXPECT_NE(error.find(words), std::string::npos) << error;
    }

    platform_test::TempDir root;
    ImageCodecTable codecs;
};

// The whole converter, run without a window and never stopped.
class NeverAbortingHost : public TextureCacheHost {
public:
    bool ShouldAbort() override { return false; }
    std::unique_ptr<ProgressView> OpenProgress(int) override { return nullptr; }
    void ReportStartFailure() override { ADD_FAILURE() << "the converter should start"; }
};

} // namespace

TEST_F(LvTextureConversion, ColourTextureBecomesDxt1WithItsChainAndTheSourcesGo) {
    WriteTex(Textures() / "Hull.tex",
             MakePicture(PixelFormat::X8R8G8B8, 64, 64, [](int, int) { return 0x2060C0u; }));
    std::string error;
    ASSERT_TRUE(ConvertTexture(codecs, Textures() / "Hull.tex", &error)) << error;
    EXPECT_EQ(Listing(Textures()), std::vector<std::string>{"Hull.dds"});

    const TextureImage dds = ReadDds(Textures() / "Hull.dds");
    EXPECT_EQ(dds.format, PixelFormat::DXT1);
    ASSERT_EQ(dds.mipCount, 4); // 64, 32, 16, 8
    EXPECT_EQ(dds.Level(0, 3).width, 8);
    // The colour survives compression closely at every level.
    for (int level = 0; level < dds.mipCount; ++level) {
        const Image pixels = platform::image::DecompressDxt(dds.Level(0, level));
        ASSERT_FALSE(pixels.Empty());
        EXPECT_NEAR(pixels.pixels[0], 0xC0, 8);
        EXPECT_NEAR(pixels.pixels[1], 0x60, 8);
        EXPECT_NEAR(pixels.pixels[2], 0x20, 8);
    }
}

TEST_F(LvTextureConversion, AlphaTextureBecomesDxt3AndStaysUpright) {
    // Opaque top half, clear bottom half: an upside-down chain would swap them.
    WriteTex(Textures() / "glow.tex", MakePicture(PixelFormat::A8R8G8B8, 32, 32, [](int, int y) {
                 return y < 16 ? 0xFFFFFFFFu : 0x00FFFFFFu;
             }));
    std::string error;
    ASSERT_TRUE(ConvertTexture(codecs, Textures() / "glow.tex", &error)) << error;
    const TextureImage dds = ReadDds(Textures() / "glow.dds");
    EXPECT_EQ(dds.format, PixelFormat::DXT3);
    EXPECT_EQ(dds.mipCount, 3);
    const Image top = platform::image::DecompressDxt(dds.Level(0, 0));
    EXPECT_EQ(top.pixels[3], 255);               // top-left alpha
    EXPECT_EQ(top.pixels[(31 * 32) * 4 + 3], 0); // bottom-left alpha
}

TEST_F(LvTextureConversion, BumpTextureBecomesANormalMapFromRed) {
    // Left half flat; right half a ramp rising to the right.
    WriteTex(Textures() / "Rock_Bump.tex",
             MakePicture(PixelFormat::X8R8G8B8, 32, 16, [](int x, int) {
                 return uint32_t(x < 16 ? 100 : 100 + (x - 16) * 8) << 16;
             }));
    std::string error;
    ASSERT_TRUE(ConvertTexture(codecs, Textures() / "Rock_Bump.tex", &error)) << error;
    EXPECT_EQ(Listing(Textures()), std::vector<std::string>{"Rock_Bump.dds"});
    const TextureImage dds = ReadDds(Textures() / "Rock_Bump.dds");
    EXPECT_EQ(dds.format, PixelFormat::R5G6B5);
    ASSERT_EQ(dds.mipCount, 2); // 32 x 16, 16 x 8
    // Flat: straight up, (128, 128, 255) as 5:6:5.
    EXPECT_EQ(Word(dds.Level(0, 0), 4, 4), (16 << 11) | (32 << 5) | 31);
    // On the ramp the normal leans away from the rise (less red), not sideways.
    const uint16_t tilted = Word(dds.Level(0, 0), 24, 4);
    EXPECT_LT(tilted >> 11, 14);
    EXPECT_EQ((tilted >> 5) & 63, 32);
    // The smaller level is a normal map of its own level, not a copy.
    EXPECT_EQ(Word(dds.Level(0, 1), 2, 2), (16 << 11) | (32 << 5) | 31);
    EXPECT_LT(Word(dds.Level(0, 1), 12, 2) >> 11, 16);

    // Only the listed marks make a bump map; alpha wins over the mark.
    EXPECT_TRUE(IsBumpTextureName("a_bump.tex"));
    EXPECT_TRUE(IsBumpTextureName("a_BUMP.tex"));
    EXPECT_FALSE(IsBumpTextureName("a_bUmp.tex"));
    WriteTex(Textures() / "Glass_bump.tex",
             MakePicture(PixelFormat::A8R8G8B8, 8, 8, [](int, int) { return 0x80FFFFFFu; }));
    ASSERT_TRUE(ConvertTexture(codecs, Textures() / "Glass_bump.tex", &error)) << error;
    EXPECT_EQ(ReadDds(Textures() / "Glass_bump.dds").format, PixelFormat::DXT3);
}

TEST_F(LvTextureConversion, SidesStretchUpToPowersOfTwo) {
    WriteTex(Textures() / "odd.tex",
             MakePicture(PixelFormat::X8R8G8B8, 48, 20, [](int, int) { return 0x808080u; }));
    ASSERT_TRUE(ConvertTexture(codecs, Textures() / "odd.tex"));
    const TextureImage dds = ReadDds(Textures() / "odd.dds");
    EXPECT_EQ(dds.width, 64);
    EXPECT_EQ(dds.height, 32);
    EXPECT_EQ(dds.mipCount, 3); // down to 16 x 8
    EXPECT_EQ(CacheMipCount(4, 4), 1);
    EXPECT_EQ(CacheMipCount(1024, 1024), 8);
}

TEST_F(LvTextureConversion, LoadScreenBecomesABitmapOnly) {
    const std::filesystem::path screens = root.Path() / "LoadScreens";
    const Image picture = MakePicture(PixelFormat::X8R8G8B8, 40, 30,
                                      [](int x, int y) { return uint32_t(x << 16 | y << 8 | 9); });
    WriteTex(screens / "LoadScreen.tex", picture);
    std::string error;
    ASSERT_TRUE(ConvertLoadScreen(codecs, screens / "LoadScreen.tex", &error)) << error;
    EXPECT_EQ(Listing(screens), std::vector<std::string>{"LoadScreen.bmp"});
    Image back;
    ASSERT_TRUE(platform::image::DecodeBmp(ReadBytes(screens / "LoadScreen.bmp"), back, &error));
    EXPECT_EQ(back.pixels, picture.pixels);
}

TEST_F(LvTextureConversion, BadSourcesStayWithoutLeftovers) {
    std::vector<uint8_t> good;
    ASSERT_TRUE(platform::image::EncodeJpeg2000(
        MakePicture(PixelFormat::X8R8G8B8, 32, 32, [](int x, int) { return uint32_t(x * 8); }),
        platform::image::Jpeg2000Kind::Jp2, good));
    const std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    const std::vector<uint8_t> garbage(300, 0x41);
    WriteBytes(Textures() / "cut.tex", truncated);
    WriteBytes(Textures() / "junk.tex", garbage);
    WriteBytes(root.Path() / "LoadScreens" / "cut.tex", truncated);
    // 8193 x 1 is small on disk but wider than any texture may be.
    WriteTex(Textures() / "wide.tex",
             MakePicture(PixelFormat::X8R8G8B8, 8193, 1, [](int, int) { return 0u; }));

    std::string error;
    EXPECT_FALSE(ConvertTexture(codecs, Textures() / "cut.tex", &error));
    EXPECT_FALSE(ConvertTexture(codecs, Textures() / "junk.tex", &error));
    EXPECT_FALSE(ConvertTexture(codecs, Textures() / "wide.tex", &error));
    EXPECT_NE(error.find("8192"), std::string::npos) << error;
    EXPECT_FALSE(ConvertLoadScreen(codecs, root.Path() / "LoadScreens" / "cut.tex", &error));
    EXPECT_EQ(Listing(Textures()), (std::vector<std::string>{"cut.tex", "junk.tex", "wide.tex"}));
    EXPECT_EQ(ReadBytes(Textures() / "cut.tex"), truncated);
    EXPECT_EQ(Listing(root.Path() / "LoadScreens"), std::vector<std::string>{"cut.tex"});
}

// A JP2 file whose code-stream box ends early, right after the first
// tile-part's header, that tile-part said to run to the end: the decoder
// reads what the box holds, as the checks before it do, and never the
// packets after the box, which no check has weighed.
TEST_F(LvTextureConversion, AJp2FileIsReadOnlyAsFarAsItsCodeStreamBoxGoes) {
    namespace j2k = platform::image::jpeg2000;
    const Image picture = MakePicture(PixelFormat::X8R8G8B8, 64, 64, [](int x, int y) {
        return uint32_t((x * 4) << 16 | (y * 4) << 8 | ((x ^ y) & 0xFF));
    });
    std::vector<uint8_t> stream;
    ASSERT_TRUE(platform::image::EncodeJpeg2000(picture, platform::image::Jpeg2000Kind::CodeStream,
                                                stream));
    const size_t sot = j2k::ReadHeaderSegments(stream, 4 + j2k::BigEndian(stream, 4, 2), j2k::kSot,
                                               [](uint32_t, size_t, size_t) { return true; });
    ASSERT_GT(sot, 0u);
    const size_t sod = j2k::ReadHeaderSegments(stream, sot + 12, j2k::kSod,
                                               [](uint32_t, size_t, size_t) { return true; });
    ASSERT_GT(sod, sot);
    std::fill(stream.begin() + std::ptrdiff_t(sot + 6), stream.begin() + std::ptrdiff_t(sot + 10),
              0); // the tile-part runs to the end
    std::vector<uint8_t> file = test_support::InJp2File(stream, 64, 64, 3);
    const size_t box = file.size() - stream.size() - 8;
    const size_t boxLength = 8 + sod + 2;
    for (int i = 0; i < 4; ++i)
        file[box + size_t(i)] = uint8_t(boxLength >> (24 - 8 * i));
    WriteBytes(Textures() / "Cut.tex", file);
    WriteBytes(Textures() / "Boxed.tex",
               std::vector<uint8_t>(file.begin(), file.begin() + std::ptrdiff_t(box + boxLength)));

    std::string cutError, boxedError;
    const bool cut = ConvertTexture(codecs, Textures() / "Cut.tex", &cutError);
    const bool boxed = ConvertTexture(codecs, Textures() / "Boxed.tex", &boxedError);
    EXPECT_EQ(cut, boxed) << cutError << " / " << boxedError;
    if (cut && boxed) {
        EXPECT_EQ(ReadBytes(Textures() / "Cut.dds"), ReadBytes(Textures() / "Boxed.dds"));
    } else {
        const auto words = [](const std::string& error) {
            const size_t at = error.find(".tex: ");
            return at == std::string::npos ? error : error.substr(at);
        };
        EXPECT_EQ(words(cutError), words(boxedError));
    }
}

// No source may ask more of the decoder than a real picture of its size
// and depth: 85 passes are more than a picture of 16 bits has, however many
// bytes carry them, over 16 x 16 code blocks under the reset switch, over
// the usual 64 x 64 ones, and under a region of interest, whose shift buys
// no passes. All are refused for good.
TEST_F(LvTextureConversion, ASourceAskingMoreThanARealPictureOfItsSizeIsRefused) {
    test_support::ManyPassShape small;
    small.side = 1024, small.components = 1, small.passes = 85, small.bytesPerBlock = 1;
    small.blockWidth = small.blockHeight = 4, small.blockStyle = 2;
    test_support::ManyPassShape dense = small;
    dense.blockWidth = dense.blockHeight = 6, dense.blockStyle = 0, dense.bytesPerBlock = 100;
    test_support::ManyPassShape shifted = dense;
    shifted.roiShift = 14;
    for (const auto& [name, shape] : {std::pair{"Small.tex", small}, std::pair{"Dense.tex", dense},
                                      std::pair{"Shifted.tex", shifted}}) {
        SCOPED_TRACE(name);
        WriteBytes(Textures() / name,
                   test_support::InJp2File(test_support::ManyPassJpeg2000CodeStream(shape), 1024,
                                           1024, 1, 16));
        std::string error;
        bool refused = false;
        EXPECT_FALSE(ConvertTexture(codecs, Textures() / name, &error, &refused));
        EXPECT_TRUE(refused);
        EXPECT_NE(error.find("more work than any real picture of its size and depth would"),
                  std::string::npos)
            << error;
    }
    EXPECT_EQ(Listing(Textures()),
              (std::vector<std::string>{"Dense.tex", "Shifted.tex", "Small.tex"}));
}

// A real photograph reads, however small its code blocks: film grain over
// 16 x 16 blocks whose contexts are reset at every pass, as an encoder may
// write it, costs its decoder about what it does over 64 x 64 blocks.
TEST_F(LvTextureConversion, AGrainyPhotographInSmallCodeBlocksConverts) {
    constexpr int kSide = 512, kComponents = 4;
    opj_image_cmptparm_t parameters[kComponents] = {};
    for (auto& component : parameters)
        component.dx = component.dy = 1, component.w = component.h = kSide, component.prec = 16;
    opj_image_t* image = opj_image_create(kComponents, parameters, OPJ_CLRSPC_SRGB);
    ASSERT_NE(image, nullptr);
    image->x1 = image->y1 = kSide;
    // Broad shading under a grain of 6% of the range each way.
    uint32_t state = 12345;
    for (int c = 0; c < kComponents; ++c)
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                state ^= state << 13, state ^= state >> 17, state ^= state << 5;
                const double shade = 0.5 + 0.3 * std::sin(x / 40.0 + c) * std::cos(y / 60.0 - c);
                const double grain = (int(state % 2001) - 1000) / 1000.0 * 0.06;
                image->comps[c].data[y * kSide + x] =
                    int32_t(std::clamp(shade + grain, 0.0, 1.0) * 65535);
            }
    opj_cparameters_t settings = test_support::LosslessSettings(6);
    settings.cblockw_init = settings.cblockh_init = 16;
    settings.mode = 0x02; // contexts reset at every pass
    WriteBytes(Textures() / "Grain.tex",
               test_support::InJp2File(test_support::EncodeWithOpenJpeg(image, settings), kSide,
                                       kSide, kComponents, 16));
    std::string error;
    EXPECT_TRUE(ConvertTexture(codecs, Textures() / "Grain.tex", &error)) << error;
    EXPECT_EQ(Listing(Textures()), std::vector<std::string>{"Grain.dds"});
}

// A picture that wants more memory than the process may have is not a
// damaged file: it is not refused for good, and is tried on a later start.
TEST_F(LvTextureConversion, APictureThatWantsMoreMemoryThanThereIsIsNotRefused) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
#else
    // A sound 4096 x 4096 bitmap of 24 bits: 48 MB on disk, 64 MB decoded,
    // more than the heaps the decoder's threads leave behind can lend.
    // Written straight, so that no freed picture leaves room in the heap.
    constexpr uint32_t kSide = 4096, kPixelBytes = kSide * kSide * 3;
    std::vector<uint8_t> bitmap;
    bitmap.reserve(54 + kPixelBytes);
    auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bitmap.push_back(uint8_t(value >> (8 * i)));
    };
    put('B' | 'M' << 8, 2);
    put(54 + kPixelBytes, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(kSide, 4);
    put(kSide, 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(kPixelBytes, 4);
    put(0, 16);
    for (uint32_t i = 0; i < kPixelBytes; ++i)
        bitmap.push_back(uint8_t(i * 7));
    const std::filesystem::path big = root.Path() / "big.bmp";
    WriteBytes(big, bitmap);
    Image image;
    std::string error;
    bool refused = false;

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Room to read the file, none to decode it.
        const rlim_t room = AddressSpaceBytes() + (56u << 20);
        const rlimit limit{room, room};
        setrlimit(RLIMIT_AS, &limit);
        const bool decoded = codecs.DecodeFile(big, "bmp", image, &error, &refused);
        _exit(decoded                                                ? 3
              : refused                                              ? 2
              : error.find("not enough memory") != std::string::npos ? 0
                                                                     : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: decoded, 2: refused, 1: another error";
    // With the memory it needs, the picture reads; a cut one is refused.
    EXPECT_TRUE(codecs.DecodeFile(big, "bmp", image, &error, &refused)) << error;
    const std::filesystem::path cut = root.Path() / "cut.bmp";
    WriteBytes(cut, std::vector<uint8_t>(bitmap.begin(), bitmap.begin() + 100));
    EXPECT_FALSE(codecs.DecodeFile(cut, "bmp", image, &error, &refused));
    EXPECT_TRUE(refused) << error;
#endif
}

// A source that claims more pixels than any picture may have is read at a
// smaller resolution that its stream holds, and its whole conversion fits
// in a gigabyte: the bump kind, whose normals cost most, of 8192 x 8192
// (the largest side a source may have) in a hundred bytes.
TEST_F(LvTextureConversion, AnOversizedSourceIsReadSmallerAndCostsLessThanAGigabyte) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
#else
    const auto stream = test_support::FlatJpeg2000CodeStream(8192, 8192, 3, 5);
    WriteBytes(Textures() / "Rock_bump.tex", test_support::InJp2File(stream, 8192, 8192, 3));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlim_t room = AddressSpaceBytes() + (rlim_t(1) << 30);
        const rlimit limit{room, room};
        setrlimit(RLIMIT_AS, &limit);
        std::string error;
        const bool converted = ConvertTexture(codecs, Textures() / "Rock_bump.tex", &error);
        if (!converted) std::fprintf(stderr, "%s\n", error.c_str());
        _exit(converted ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Listing(Textures()), std::vector<std::string>{"Rock_bump.dds"});
    const TextureImage dds = ReadDds(Textures() / "Rock_bump.dds");
    EXPECT_EQ(dds.format, PixelFormat::R5G6B5);
    EXPECT_EQ(dds.width, 4096);
    EXPECT_EQ(dds.height, 4096);
    EXPECT_EQ(dds.mipCount, 10);                                               // 4096 down to 8
    EXPECT_EQ(Word(dds.Level(0, 0), 4095, 4095), (16 << 11) | (32 << 5) | 31); // flat
#endif
}

// A hundred bytes whose headers name code blocks of 4 x 4 over 8192 x 8192
// would cost the decoder 1.8 GB before it read a packet, a few hundred
// more naming a hundred layers seconds of walking them, 20 KB giving each
// of 4,096 code blocks 85 coding passes over one byte seconds of decoding,
// and 17 KB of tiles of a pixel whose 31 progression changes go over 4,300
// layers and 255 resolutions each seconds of walking to their packets:
// refused from the headers, for good (a later start passes them over), and
// left where they are.
TEST_F(LvTextureConversion, ASourceAskingTooMuchOfTheDecoderIsRefusedFromItsHeaders) {
    using test_support::FlatJpeg2000CodeStream;
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        const char* words;
    } cases[] = {
        {"Fine.tex",
         test_support::InJp2File(FlatJpeg2000CodeStream(8192, 8192, 3, 5, 1, 4), 8192, 8192, 3),
         "code blocks and precincts"},
        {"Layered.tex",
         test_support::InJp2File(FlatJpeg2000CodeStream(2048, 2048, 1, 5, 100, 4), 2048, 2048, 1),
         "layers of code blocks"},
        {"Passes.tex",
         test_support::InJp2File(test_support::ManyPassJpeg2000CodeStream(2048, 4, 85, 1), 2048,
                                 2048, 4),
         "more coding passes than their data holds, as a damaged or deliberately costly file's "
         "are; encode it again from the original picture"},
        {"Walking.tex",
         test_support::InJp2File(test_support::WalkingJpeg2000CodeStream(2, 4300, 31, 0, true), 2,
                                 2, 1),
         "packets are arranged so that finding them would take its decoder far longer than a "
         "picture may take"}};
    for (const auto& c : cases)
        ExpectRefused(c.name, c.file, c.words);
    EXPECT_EQ(Listing(Textures()),
              (std::vector<std::string>{"Fine.tex", "Layered.tex", "Passes.tex", "Walking.tex"}));

    NeverAbortingHost host;
    EXPECT_EQ(BuildTextureCache(root.Path(), host), 1);
    EXPECT_EQ(FindTextureCacheWork(root.Path()).Total(), 0);
    EXPECT_EQ(Listing(Textures()),
              (std::vector<std::string>{"Fine.tex", "Layered.tex", "Passes.tex", "Walking.tex"}));
}

// What the decoder will do is weighed, however the headers say it: a
// costly coding style hidden in a marker of a kind no decoder knows (which
// the decoder reads on into), one said after a component's own (which it
// replaces), and a palette that would make 255 planes of a one-component
// picture are refused from the headers, for good. A real palette picture,
// one index mapped to three colours, converts.
TEST_F(LvTextureConversion, WhatTheDecoderWillUseIsWeighedHoweverTheHeadersSayIt) {
    using test_support::FlatJpeg2000CodeStream;
    // 512 x 512 in code blocks of 4 x 4 and 2048 layers: refused as is.
    const auto costly = FlatJpeg2000CodeStream(512, 512, 1, 5, 2048, 4);
    const auto cheap = test_support::CodingStyleSegment(1, 5, 4);
    const auto grey = FlatJpeg2000CodeStream(256, 256, 1, 5);
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        const char* words;
    } cases[] = {
        {"Hidden.tex",
         test_support::InJp2File(test_support::HiddenCodingStyle(costly, cheap), 512, 512, 1),
         "layers of code blocks"},
        {"Replaced.tex",
         test_support::InJp2File(test_support::ComponentStyleBeforeCodingStyle(costly), 512, 512,
                                 1),
         "layers of code blocks"},
        {"Palette.tex", test_support::InJp2FileWithPalette(grey, 256, 256, 255),
         "palette makes 255 components"}};
    for (const auto& c : cases)
        ExpectRefused(c.name, c.file, c.words);
    WriteBytes(Textures() / "Coloured.tex", test_support::InJp2FileWithPalette(grey, 256, 256, 3));
    std::string error;
    EXPECT_TRUE(ConvertTexture(codecs, Textures() / "Coloured.tex", &error)) << error;

    NeverAbortingHost host;
    EXPECT_EQ(BuildTextureCache(root.Path(), host), 1);
    EXPECT_EQ(FindTextureCacheWork(root.Path()).Total(), 0);
    EXPECT_EQ(Listing(Textures()), (std::vector<std::string>{"Coloured.dds", "Hidden.tex",
                                                             "Palette.tex", "Replaced.tex"}));
}

// Once its output is written, a conversion deletes the Targa first and the
// source second: a program ended between the two leaves the source, which
// the next start converts again, never a picture-sized Targa for good.
TEST_F(LvTextureConversion, TheTargaGoesBeforeTheSource) {
    const Image picture =
        MakePicture(PixelFormat::X8R8G8B8, 16, 16, [](int, int) { return 0x406080u; });
    const std::filesystem::path hull = Textures() / "Hull.tex";
    const std::filesystem::path dock = root.Path() / "LoadScreens" / "Dock.tex";
    WriteTex(hull, picture);
    WriteTex(dock, picture);
    for (const auto& tex : {hull, dock}) {
        SCOPED_TRACE(tex.filename());
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, tex.parent_path().c_str(), IN_DELETE), 0);
        std::string error;
        EXPECT_TRUE(tex == hull ? ConvertTexture(codecs, tex, &error)
                                : ConvertLoadScreen(codecs, tex, &error))
            << error;
        std::vector<std::string> deleted;
        alignas(inotify_event) char events[4096];
        for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                deleted.push_back(event->len ? event->name : "");
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        close(watch);
        const std::string stem = tex.stem().string();
        EXPECT_EQ(deleted, (std::vector<std::string>{stem + ".tga", stem + ".tex"}));
    }
}

// A converter killed as it wrote left its temporary files beside the
// outputs, megabytes each; the conversion that writes those outputs next
// takes them away.
TEST_F(LvTextureConversion, AConversionTakesAwayWhatAKilledConverterLeft) {
    const pid_t child = fork(); // a writer that is gone
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string gone = std::to_string(child);
    const std::filesystem::path screens = root.Path() / "LoadScreens";
    for (const auto& left :
         {Textures() / ("Hull.tga.tmp" + gone + "-4711"),
          Textures() / ("Hull.dds.tmp" + gone + "-815"), screens / ("Dock.bmp.tmp" + gone + "-3")})
        WriteBytes(left, std::vector<uint8_t>(4096, 1));
    const Image picture =
        MakePicture(PixelFormat::X8R8G8B8, 16, 16, [](int, int) { return 0x406080u; });
    WriteTex(Textures() / "Hull.tex", picture);
    WriteTex(screens / "Dock.tex", picture);

    NeverAbortingHost host;
    EXPECT_EQ(BuildTextureCache(root.Path(), host), 1);
    EXPECT_EQ(Listing(Textures()), std::vector<std::string>{"Hull.dds"});
    EXPECT_EQ(Listing(screens), std::vector<std::string>{"Dock.bmp"});
}
