// The data builder's chess textures over a runtime folder a world-maker has
// added to: a refusal that rests on a file of theirs is said and passed
// over, as the game does, while what the builder writes itself must be
// written.
#include "tools/databuilder/shared/data_step.h"

#include "platform/binary_io.h"
#include "platform/image/image.h"
#include "platform/image/jpeg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ChessTexturesStepTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "chess-textures-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        runtime = pattern;
        park = runtime / "modules" / "Chess" / "Park";
        fs::create_directories(park);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(runtime, ec);
    }

    // One data build's run of the step: whether it succeeded, and what it
    // said in `said`.
    bool Build(std::string& said) {
        const auto& steps = databuilder::Steps();
        const auto step = std::find_if(steps.begin(), steps.end(),
                                       [](const auto& s) { return s.name == "chess-textures"; });
        if (step == steps.end()) {
            ADD_FAILURE() << "no step chess-textures";
            return false;
        }
        testing::internal::CaptureStderr();
        const bool ok = step->run({{}, runtime});
        said = testing::internal::GetCapturedStderr();
        return ok;
    }

    fs::path runtime, park;
};

size_t Lines(const std::string& text) {
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

TEST_F(ChessTexturesStepTest,
       AWorldMakersDamagedFileIsSaidAndPassedOverButItsOwnOutputMustBeWritten) {
    // A grass companion of the world-maker's, damaged in its scan.
    platform::image::Image picture =
        platform::image::MakeImage(platform::image::PixelFormat::X8R8G8B8, 16, 16);
    std::vector<uint8_t> alpha;
    ASSERT_TRUE(platform::image::EncodeJpeg(picture, 95, alpha));
    alpha.insert(alpha.end() - 2, {0xFF, 0x02});
    ASSERT_TRUE(platform::WriteWholeFile(park / "grass_alpha.jpg", alpha));

    std::string said;
    ASSERT_TRUE(Build(said)) << said;
    EXPECT_EQ(Lines(said), 1u) << said;
    EXPECT_NE(said.find("Chess/Park/grass.jpg passed over, refused for Chess/Park/grass_alpha.jpg"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("grass_alpha.jpg: JPEG cannot be read"), std::string::npos) << said;
    // The rest is converted and cached as ever, the builder's own companion
    // included; the grass's refusal is remembered, as the game would.
    EXPECT_TRUE(fs::is_regular_file(park / "~clouds_DXT5.dds"));
    EXPECT_TRUE(fs::is_regular_file(park / "~lightwood_DXT1.dds"));
    EXPECT_TRUE(fs::is_regular_file(runtime / "modules" / "Chess" / "Logo" / "~rookfall_DXT5.dds"));
    EXPECT_TRUE(fs::is_regular_file(park / "~grass_DXT5.refused"));

    // The next build finds the refusal remembered: said again, and passed
    // over again.
    ASSERT_TRUE(Build(said)) << said;
    EXPECT_EQ(Lines(said), 1u) << said;
    EXPECT_NE(said.find("refused for Chess/Park/grass_alpha.jpg"), std::string::npos) << said;
    EXPECT_NE(said.find("tried again when its companion Chess\\Park\\grass_alpha.jpg or the "
                        "picture changes"),
              std::string::npos)
        << said;

    // A conversion of its own that cannot be cached fails the build, as
    // does a picture of its own that cannot be written.
    fs::remove(park / "~lightwood_DXT1.dds");
    fs::create_directory(park / "~lightwood_DXT1.dds");
    EXPECT_FALSE(Build(said));
    EXPECT_NE(said.find("cannot cache the conversion of Chess/Park/lightwood.jpg"),
              std::string::npos)
        << said;
    fs::remove(park / "~lightwood_DXT1.dds");
    fs::remove(park / "darkwood.jpg");
    fs::create_directory(park / "darkwood.jpg");
    EXPECT_FALSE(Build(said));
    EXPECT_NE(said.find("cannot write " + (park / "darkwood.jpg").string()), std::string::npos)
        << said;
}
