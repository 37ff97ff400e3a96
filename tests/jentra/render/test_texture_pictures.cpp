// Pictures as a world maker puts them in place of a world's textures: a
// JPEG whose scans would hold the load screen for a minute, a bitmap too
// large for the file-size guard, and the kinds paint programs write.
#include "Jentra/JTTexture.h"
#include "Jentra/render/texture_source.h"
#include "render_test_support.h"
#include "texture_fixture.h"

#include "tests/picture_bombs.h"

#include <gtest/gtest.h>

using namespace jentra::textures;
namespace fs = std::filesystem;

namespace {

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
};

constexpr const char* kGrass = "Chess\\Park\\grass.jpg";

} // namespace

TEST_F(TexturePicturesTest, AJpegOfManyScansIsRefusedAtOnceAndRemembered) {
    // 1,613 bytes of arithmetic-coded scans, then Huffman-coded ones in
    // their place, as the Park's grass.
    for (const bool arithmetic : {true, false}) {
        SCOPED_TRACE(arithmetic ? "arithmetic" : "Huffman");
        WriteBytes("Chess/Park/grass.jpg",
                   test_support::ManyScanJpeg(11584, 11584, arithmetic ? 100 : 300, arithmetic));
        const std::string first = Start(kGrass, false);
        const std::string words = std::string("the JPEG picture is 11584 x 11584 pixels in ") +
                                  (arithmetic ? "100 scans, arithmetic-coded," : "300 scans,") +
                                  " whose decoding would take ";
        EXPECT_NE(first.find(words), std::string::npos) << first;
        EXPECT_NE(first.find("remembered in Chess\\Park\\~grass_DXT1.refused"), std::string::npos)
            << first;
        const std::string second = Start(kGrass, false);
        EXPECT_NE(second.find("refused at an earlier load: "), std::string::npos) << second;
        EXPECT_NE(second.find(words), std::string::npos) << second;
    }
    // A progressive picture of usual scans in its place is read.
    WriteBytes("Chess/Park/grass.jpg", test_support::HuffmanFlatJpeg(1024, 512, true));
    EXPECT_EQ(Start(kGrass, true), "");
}
