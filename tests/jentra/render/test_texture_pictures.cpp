// Pictures as a world maker puts them in place of a world's textures: a
// JPEG whose scans would hold the load screen for a minute, a bitmap too
// large for the file-size guard, damaged JPEGs whose headers only the whole
// file shows, and the kinds paint programs write.
#include "Jentra/JTTexture.h"
#include "Jentra/render/texture_source.h"
#include "render_test_support.h"
#include "texture_fixture.h"

#include "platform/image/bmp.h"
#include "platform/image/picture.h"
#include "tests/painted_pictures.h"
#include "tests/picture_bombs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace jentra::textures;
namespace fs = std::filesystem;

namespace {

constexpr const char* kGrass = "Chess\\Park\\grass.jpg";

class TexturePicturesTest : public render_test::DisplayTest, public TextureFolder {
protected:
    void SetUp() override {
        MakeFolder();
        Open(render_test::DeviceKind::Recording);
        fs::create_directories(modules / "Chess" / "Park");
    }
    void TearDown() override {
        DisplayTest::TearDown();
        RemoveFolder();
    }
    // One start of the game asking for the texture: what it says.
    std::string Start(const char* name, bool loads) {
        JTTextureMan textures(display);
        testing::internal::CaptureStderr();
        EXPECT_EQ(textures.Load(name) != nullptr, loads);
        return testing::internal::GetCapturedStderr();
    }
    // The grass is refused in these words on one line, remembered with
    // them, and at the next start refused from the marker without a word.
    void ExpectGrassRefusedAndRemembered(const std::string& words) {
        const std::string first = Start(kGrass, false);
        EXPECT_NE(first.find(words), std::string::npos) << first;
        EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1) << first;
        EXPECT_NE(first.find("remembered in Chess\\Park\\~grass_DXT1.refused"), std::string::npos)
            << first;
        std::string marker;
        EXPECT_TRUE(
            platform::ReadWholeFile(modules / "Chess" / "Park" / "~grass_DXT1.refused", marker));
        EXPECT_NE(marker.find(words), std::string::npos) << marker;
        EXPECT_EQ(Start(kGrass, false), "");
    }
};

} // namespace

TEST_F(TexturePicturesTest, AJpegOfManyScansIsRefusedAtOnceAndRemembered) {
    // 1,613 bytes of arithmetic-coded scans, then Huffman-coded ones in
    // their place, as the Park's grass.
    for (const bool arithmetic : {true, false}) {
        SCOPED_TRACE(arithmetic ? "arithmetic" : "Huffman");
        WriteBytes("Chess/Park/grass.jpg",
                   test_support::ManyScanJpeg(11584, 11584, arithmetic ? 100 : 300, arithmetic));
        // Said in a picture maker's words, with the remedy, on one line.
        const std::string words =
            std::string("grass.jpg: the JPEG picture ") +
            (arithmetic ? "in arithmetic coding is 11584 x 11584 pixels in 100 scans"
                        : "is 11584 x 11584 pixels in 300 scans") +
            ": it would take longer to decode than the few seconds a picture may take (saved "
            "again as an ordinary JPEG, it is read)";
        ExpectGrassRefusedAndRemembered(words);
    }
    // A progressive picture of usual scans in its place is read.
    WriteBytes("Chess/Park/grass.jpg", test_support::HuffmanFlatJpeg(1024, 512, true));
    EXPECT_EQ(Start(kGrass, true), "");
}

TEST_F(TexturePicturesTest, PicturesAsPaintProgramsWriteThemAreRead) {
    // A CMYK photograph (as photo tools write it, inverted, and as libjpeg
    // writes it plainly) and colour-mapped Targas, as world textures.
    // "32bit" keeps their pixels as they are read.
    const auto colourAt = [](const platform::image::Image& level, int x, int y) {
        const uint8_t* p = &level.pixels[(size_t(y) * size_t(level.width) + size_t(x)) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    const auto near = [](uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > 8) return false;
        return true;
    };
    for (const auto kind : {test_support::CmykKind::AdobeInverted, test_support::CmykKind::Plain}) {
        WriteBytes("Chess/Park/photo32bit.jpg", test_support::CmykJpeg(64, 32, kind));
        LoadedFrame frame;
        std::string error;
        ASSERT_TRUE(LoadFrameImage("Chess\\Park\\photo32bit.jpg", false, frame, &error)) << error;
        const platform::image::Image& top = frame.image.levels.at(0);
        EXPECT_PRED2(near, colourAt(top, 4, 16), 0xFF0000u) << std::hex << colourAt(top, 4, 16);
        EXPECT_PRED2(near, colourAt(top, 60, 16), 0x00FF00u) << std::hex << colourAt(top, 60, 16);
    }
    for (const uint8_t type : {uint8_t(1), uint8_t(9)}) {
        SCOPED_TRACE(int(type));
        WriteBytes("Chess/Park/board32bit.tga", test_support::ColourMappedTga(type, 16));
        LoadedFrame frame;
        std::string error;
        ASSERT_TRUE(LoadFrameImage("Chess\\Park\\board32bit.tga", false, frame, &error)) << error;
        const platform::image::Image& top = frame.image.levels.at(0);
        EXPECT_EQ(colourAt(top, 0, 0), test_support::kMapColours[0] & 0xFFFFFF);
        EXPECT_EQ(colourAt(top, 1, 0), test_support::kMapColours[1] & 0xFFFFFF);
        EXPECT_EQ(colourAt(top, 0, 1), test_support::kMapColours[2] & 0xFFFFFF);
    }
    // Compressed as the names say, through the manager.
    WriteBytes("Chess/Park/grass.jpg",
               test_support::CmykJpeg(64, 32, test_support::CmykKind::AdobeInverted));
    EXPECT_EQ(Start(kGrass, true), "");
    WriteBytes("Chess/Park/board.tga", test_support::ColourMappedTga(9, 24));
    EXPECT_EQ(Start("Chess\\Park\\board.tga", true), "");
}

TEST_F(TexturePicturesTest, APictureTooLargeForAnyFileIsJudgedByItsHeaderAndRemembered) {
    // 16384 x 16384 at 24 bits, 805 MB (sparse: no disk is spent on it),
    // a bitmap and then a Targa in place of the grass.
    std::vector<uint8_t> bmp, tga;
    ASSERT_TRUE(platform::image::EncodeBmp(
        platform::image::MakeImage(platform::image::PixelFormat::X8R8G8B8, 4, 4), bmp));
    ASSERT_TRUE(platform::image::EncodeTga(
        platform::image::MakeImage(platform::image::PixelFormat::X8R8G8B8, 4, 4), tga));
    bmp[18] = bmp[22] = 0, bmp[19] = bmp[23] = 0x40;
    tga[12] = tga[14] = 0, tga[13] = tga[15] = 0x40;
    const uint64_t pixels = uint64_t(16384) * 16384 * 3;
    const struct {
        std::vector<uint8_t> head;
        uint64_t size;
        const char* called;
    } cases[] = {{bmp, 54 + pixels, "the bitmap"}, {tga, 18 + pixels, "the Targa"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.called);
        WriteBytes("Chess/Park/grass.jpg", c.head);
        fs::resize_file(modules / "Chess" / "Park" / "grass.jpg", c.size);
        const std::string words =
            std::string(c.called) +
            " is 16384 x 16384 pixels, more than the 16777216 a picture may have";
        ExpectGrassRefusedAndRemembered(words);
    }
}

TEST_F(TexturePicturesTest, ADamagedJpegJudgedFromItsWholeFileIsRemembered) {
    // Just over the head that is judged first, so that the header is judged
    // from the whole file: a frame that says 0 x 0 before 70 KB of scan,
    // and a marker chain that breaks after 4 KB of comment with 70 KB more
    // behind it.
    std::vector<uint8_t> empty = test_support::SmallJpeg(false, false, false);
    test_support::ClaimJpegSize(empty, 0, 0);
    empty.insert(empty.end() - 2, 70000, uint8_t(0x55));
    std::vector<uint8_t> broken = test_support::SmallJpeg(false, false, false);
    test_support::PadJpeg(broken, 70000);
    test_support::PadJpeg(broken, 4000);
    const uint8_t reserved[] = {0xFF, 0x02};
    broken.insert(broken.begin() + 2 + 4 + 4000, reserved, reserved + 2);
    for (const auto& [bytes, words] :
         {std::pair{empty, "grass.jpg: JPEG cannot be read: Empty JPEG image"},
          std::pair{broken, "grass.jpg: JPEG cannot be read: Unsupported marker type 0x02"}}) {
        ASSERT_GT(bytes.size(), platform::image::kPictureHeadBytes);
        WriteBytes("Chess/Park/grass.jpg", bytes);
        ExpectGrassRefusedAndRemembered(words);
    }
}
