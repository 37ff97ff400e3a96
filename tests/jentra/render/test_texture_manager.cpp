// Textures on a display: the manager keeps one texture per name, frames
// load by the engine's rules onto the device, animations take their
// numbered files, saved references are fixed-size and repeatable, the
// display binds frames and loads particle textures by name, and what is
// kept beside a picture knows it by its bytes.
#include "Jentra/JTFile.h"
#include "Jentra/JTTexture.h"
#include "Jentra/render/texture_source.h"
#include "render_test_support.h"
#include "texture_fixture.h"

#include "platform/image/bmp.h"
#include "platform/image/convert.h"
#include "platform/image/dds.h"
#include "platform/image/jpeg.h"
#include "platform/image/png.h"
#include "platform/image/tga.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

using namespace render_test;
namespace fs = std::filesystem;

namespace {

class TextureManagerTest : public DisplayTest, public TextureFolder {
protected:
    void SetUp() override {
        MakeFolder();
        Open(DeviceKind::Recording);
        manager = std::make_unique<JTTextureMan>(display);
        gpJTTextureMan = manager.get();
    }
    void TearDown() override {
        gpJTTextureMan = nullptr;
        manager.reset();
        DisplayTest::TearDown();
        RemoveFolder();
    }

    void WriteFlat(const std::string& name, uint32_t colour = 0xFF808080u) {
        WriteJpeg(name, Picture(16, 16, [colour](int, int) { return colour; }));
    }

    // A bitmap whose header claims 6000 x 6000, more than a texture may be:
    // refused from its header.
    void WriteTooLargeBitmap(const std::string& name) {
        std::vector<uint8_t> huge;
        ASSERT_TRUE(
            platform::image::EncodeBmp(Picture(4, 4, [](int, int) { return 0xFF000000u; }), huge));
        huge[18] = huge[22] = 0x70, huge[19] = huge[23] = 0x17;
        WriteBytes(name, huge);
    }

    // The bytes a reference leaves in a saving memory stream.
    std::vector<uint8_t> SavedRef(JTTexture* texture) {
        JTFile file(nullptr, nullptr, 0, true);
        const unsigned before = file.GetCurrentMemBufferUsed();
        JTTexture* ref = texture;
        EXPECT_TRUE(manager->SaveLoadRef(file, &ref));
        const unsigned char* data = file.GetCurrentMemBuffer();
        return std::vector<uint8_t>(data + before, data + file.GetCurrentMemBufferUsed());
    }

    // Reads a reference from `bytes` as if they stood in the model file
    // `model` (a loading stream starts with its version record).
    bool LoadRef(const std::vector<uint8_t>& bytes, const std::string& model, JTTexture** ref) {
        JTFile out(nullptr, nullptr, 0, true);
        std::vector<uint8_t> copy = bytes;
        out.SaveLoad(copy.data(), unsigned(copy.size()));
        const unsigned size = out.GetCurrentMemBufferUsed();
        auto* buffer = static_cast<unsigned char*>(std::malloc(size));
        std::memcpy(buffer, out.GetCurrentMemBuffer(), size);
        JTFile file(model.c_str(), buffer, size, false);
        return manager->SaveLoadRef(file, ref);
    }

    // Level 0 of a texture's first frame as 32-bit BGRA.
    platform::image::Image TopLevel(JTTexture* texture) {
        platform::render::Texture* device = texture ? texture->GetD3DTexture(0) : nullptr;
        if (!device) return {};
        platform::image::Image level;
        level.format = platform::image::PixelFormat(uint32_t(device->Format()));
        level.width = int(device->Width());
        level.height = int(device->Height());
        level.pixels = device->LevelData(0, 0);
        return platform::image::ToBgra8(level);
    }

    std::unique_ptr<JTTextureMan> manager;
};

// Files of a folder and everything below it, by name.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(entry.path().lexically_relative(folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(TextureManagerTest, OneTexturePerNameAndNothingKeptWhenLoadingFails) {
    WriteFlat("Wood.jpg");
    JTTexture* wood = manager->Load("wood.jpg");
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(manager->Load("WOOD.JPG"), wood);
    ASSERT_EQ(wood->GetNumFrames(), 1);
    platform::render::Texture* texture = wood->GetD3DTexture(0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Format(), D3DFMT_DXT1);
    EXPECT_EQ(texture->LevelCount(), 5);
    EXPECT_FALSE(wood->HasAlpha());

    // A reload makes a second texture but the first stays the one found.
    JTTexture* again = manager->Load("wood.jpg", "", true);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, wood);
    EXPECT_EQ(manager->Load("wood.jpg"), wood);
    EXPECT_EQ(manager->GetNumTextures(), 2);

    testing::internal::CaptureStderr();
    EXPECT_EQ(manager->Load("missing.jpg"), nullptr);
    WriteBytes("broken.dds", {'D', 'D', 'S', ' ', 124});
    EXPECT_EQ(manager->Load("broken.dds"), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("missing.jpg"), std::string::npos) << said;
    EXPECT_NE(said.find("broken.dds"), std::string::npos) << said;
    EXPECT_EQ(manager->GetNumTextures(), 2);
}

TEST_F(TextureManagerTest, NumberedFilesMakeAnAnimation) {
    for (const char* name : {"fire0000.jpg", "fire0001.jpg", "fire0002.jpg"})
        WriteFlat(name);
    JTTexture* fire = manager->Load("fire0000.jpg");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->GetNumFrames(), 3);

    fs::remove(modules / "fire0001.jpg");
    JTTexture* gap = manager->Load("fire0000.jpg", "", true);
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(gap->GetNumFrames(), 1);
    EXPECT_EQ(manager->Load("smoke0000.jpg"), nullptr); // no first frame: nothing read

    // Saved again, three frames get numbered names.
    ASSERT_TRUE(fire->Save(display, "smoke.dds"));
    for (const char* name : {"smoke0000.dds", "smoke0001.dds", "smoke0002.dds"})
        EXPECT_TRUE(fs::exists(modules / name)) << name;
    EXPECT_FALSE(fs::exists(modules / "smoke0003.dds"));
    JTTexture* smoke = manager->Load("smoke0000.dds");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->GetNumFrames(), 3);
    EXPECT_EQ(smoke->GetD3DTexture(2)->Format(), D3DFMT_DXT1);
}

TEST_F(TextureManagerTest, ReferencesAreFixedSizeRepeatableAndFoundBesideTheModel) {
    EXPECT_EQ(SavedRef(nullptr), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0}));

    WriteFlat("rock.jpg");
    JTTexture* rock = manager->Load("rock.jpg");
    ASSERT_NE(rock, nullptr);
    const auto first = SavedRef(rock);
    ASSERT_EQ(first.size(), 6u + kJTTextureNameSize);
    EXPECT_EQ(first[2], 1); // the presence word is 1
    EXPECT_EQ(std::memcmp(first.data() + 6, "rock.jpg", 9), 0);
    for (size_t i = 6 + 9; i < first.size(); ++i)
        ASSERT_EQ(first[i], 0) << "byte " << i; // zero-filled, never memory
    EXPECT_EQ(SavedRef(rock), first);

    // Loading: a bare name is looked for in the model file's folder below
    // "modules\"; any non-zero presence word means a name follows.
    fs::create_directories(modules / "Chess" / "Park");
    WriteFlat("Chess/Park/grass.jpg");
    std::vector<uint8_t> bytes = {1, 0, 0xEF, 0xBE, 0xAD, 0xDE};
    bytes.resize(6 + kJTTextureNameSize, 0);
    std::memcpy(bytes.data() + 6, "grass.jpg", 9);
    const std::string model = (modules / "Chess" / "Park" / "Park.jtm").string();
    JTTexture* ref = nullptr;
    ASSERT_TRUE(LoadRef(bytes, model, &ref));
    ASSERT_NE(ref, nullptr);
    EXPECT_STREQ(ref->GetName(), "Chess\\Park\\grass.jpg");
    // A name that fills the whole field is cut at its last byte, not read on.
    std::memset(bytes.data() + 6, 'a', kJTTextureNameSize);
    ref = rock;
    EXPECT_TRUE(LoadRef(bytes, model, &ref));
    EXPECT_EQ(ref, nullptr);
    // A stream that ends inside the name fails.
    EXPECT_FALSE(LoadRef(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20), model, &ref));
}

TEST_F(TextureManagerTest, MadeTexturesGetTheirMipLevelsFromTheTop) {
    JTTexture* atlas = manager->Create(8, 8, D3DFMT_A4R4G4B4, true, 0, 1);
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(atlas->HasAlpha());
    EXPECT_STREQ(atlas->GetName(), "");
    platform::render::Texture* texture = atlas->GetD3DTexture(0);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->LevelCount(), 4);
    platform::render::D3DLOCKED_RECT rect;
    ASSERT_EQ(texture->LockRect(0, &rect, 0), D3D_OK);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) // white and opaque, except a clear left half
            reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(rect.pBits) + y * rect.Pitch)[x] =
                x < 4 ? 0x0FFF : 0xFFFF;
    texture->UnlockRect(0);
    atlas->CreateMIPLevels(display);
    const auto& level1 = texture->LevelData(0, 1);
    EXPECT_EQ(level1[0] | level1[1] << 8, 0x0FFF);
    EXPECT_EQ(level1[6] | level1[7] << 8, 0xFFFF);
    const auto& last = texture->LevelData(0, 3);
    EXPECT_EQ(last[0] | last[1] << 8, 0x8FFF); // half covered
}

TEST_F(TextureManagerTest, DisplayBindsFramesAndLoadsParticleTexturesOnce) {
    WriteTga("spark.tga", Picture(
                              8, 8, [](int, int) { return 0x80FFFFFFu; },
                              platform::image::PixelFormat::A8R8G8B8));
    JTTexture* spark = manager->Load("spark.tga");
    ASSERT_NE(spark, nullptr);
    EXPECT_TRUE(spark->HasAlpha());
    display->SetTextureStage(0, spark->GetFrame(0), 0, D3DTOP_MODULATE, D3DTA_TEXTURE,
                             D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    EXPECT_EQ(display->GetDevice()->GetTexture(0), spark->GetD3DTexture(0));

    // A particle texture is loaded by name the first time only; a name that
    // fails is not tried again every frame.
    EXPECT_EQ(manager->FindFrame("SPARK.TGA"), spark->GetFrame(0));
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager->FindFrame("later.jpg"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("later.jpg"), std::string::npos);
    WriteFlat("later.jpg");
    EXPECT_EQ(manager->FindFrame("later.jpg"), nullptr);
    EXPECT_EQ(manager->GetNumTextures(), 1);

    JTPartVertex quad[4] = {};
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    JTPartSysDraw draw;
    draw.vertices = quad;
    draw.numVertices = 4;
    draw.indices = indices;
    draw.numIndices = 6;
    draw.texture = "spark.tga";
    Recorded().Forget();
    display->GetDevice()->BeginScene();
    display->DrawParticles(draw);
    display->GetDevice()->EndScene();
    ASSERT_EQ(Recorded().draws.size(), 1u);
    EXPECT_EQ(Recorded().draws[0].state.textures[0], spark->GetD3DTexture(0));
    EXPECT_EQ(manager->GetNumTextures(), 1);
}

TEST_F(TextureManagerTest, NothingIsWrittenBesideAPictureOutsideTheDataFolder) {
    std::string pattern = (fs::temp_directory_path() / "jentra-outside-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path outside = pattern;
    const std::string text = "buy grass seed, mend the fence";
    ASSERT_TRUE(platform::WriteWholeFile(outside / "notes.txt", text));
    ASSERT_TRUE(platform::image::WriteTgaFile(
        outside / "photo.jpg", Picture(16, 16, [](int, int) { return 0xFF30A050u; })));
    fs::create_directory_symlink(outside, modules / "Linked");
    WriteFlat("inside.jpg");

    // Names a model may hold: absolute ones, one that starts in the data
    // folder and climbs out of it, and one through a link out of it.
    const std::string climbing =
        (folder / "modules" / ".." / ".." / outside.filename() / "photo.jpg").string();
    const struct {
        std::string name;
        bool loads;
    } refs[] = {{(outside / "notes.txt").string(), false},
                {(outside / "photo.jpg").string(), true},
                {climbing, true},
                {"Linked\\photo.jpg", true},
                {(modules / "inside.jpg").string(), true}};
    const std::string model = (modules / "Park.jtm").string();
    for (int start = 0; start < 2; ++start) {
        manager = std::make_unique<JTTextureMan>(display);
        testing::internal::CaptureStderr();
        for (const auto& ref : refs) {
            std::vector<uint8_t> bytes = {1, 0, 1, 0, 0, 0};
            bytes.resize(6 + kJTTextureNameSize, 0);
            std::memcpy(bytes.data() + 6, ref.name.data(), ref.name.size());
            JTTexture* texture = nullptr;
            ASSERT_TRUE(LoadRef(bytes, model, &texture));
            EXPECT_EQ(texture != nullptr, ref.loads) << ref.name;
        }
        // The text is judged afresh at every start, never from a marker.
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("notes.txt: not a picture"), std::string::npos) << said;
        EXPECT_EQ(said.find("earlier load"), std::string::npos) << said;
    }
    EXPECT_EQ(FilesIn(outside), (std::vector<std::string>{"notes.txt", "photo.jpg"}));
    // A picture inside the data folder, named absolutely, is cached as ever.
    EXPECT_TRUE(fs::exists(modules / "~inside_DXT1.dds"));
    std::error_code ec;
    fs::remove_all(outside, ec);
}

TEST_F(TextureManagerTest, ClearPixelsKeepTheirColourWhereTheNameGivesNoAlpha) {
    // Clear on the left, with the colour kept there: green; opaque brown on
    // the right.
    const auto leaves = Picture(
        16, 16, [](int x, int) { return x < 8 ? 0x0030A050u : 0xFF806040u; },
        platform::image::PixelFormat::A8R8G8B8);
    fs::create_directories(modules / "Chess" / "Park");
    ASSERT_TRUE(platform::image::WritePngFile(modules / "Chess/Park/grass.jpg", leaves, true));
    ASSERT_TRUE(platform::image::WritePngFile(modules / "leaves32bit.jpg", leaves, true));
    WriteTga("leaves.tga", leaves); // 32 bits: the name's rules give it alpha

    const struct {
        const char* name;
        D3DFORMAT format;
        uint8_t clearAlpha;
    } cases[] = {{"Chess\\Park\\grass.jpg", D3DFMT_DXT1, 255},
                 {"leaves32bit.jpg", D3DFMT_A8R8G8B8, 255},
                 {"leaves.tga", D3DFMT_DXT5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JTTexture* texture = manager->Load(c.name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetD3DTexture(0)->Format(), c.format);
        EXPECT_EQ(texture->HasAlpha(), c.clearAlpha == 0);
        const platform::image::Image top = TopLevel(texture);
        ASSERT_EQ(top.pixels.size(), 16u * 16u * 4u);
        const uint8_t* clear = top.pixels.data() + (5 * 16 + 2) * 4;
        const uint8_t* opaque = top.pixels.data() + (5 * 16 + 13) * 4;
        EXPECT_EQ(clear[3], c.clearAlpha);
        EXPECT_NEAR(clear[1], 0xA0, 8); // green, not black
        EXPECT_NEAR(clear[2], 0x30, 8);
        EXPECT_EQ(opaque[3], 255);
        EXPECT_NEAR(opaque[2], 0x80, 8);
    }
}

TEST_F(TextureManagerTest, ACachedConversionIsDrawnOnlyForThePictureItWasMadeFrom) {
    fs::create_directories(modules / "Chess" / "Park");
    const fs::path park = modules / "Chess" / "Park", grass = park / "grass.jpg";
    // One start of the game asking for a texture: whether its top left
    // pixel has `colour` (red, green, blue), as near as DXT1 keeps it.
    const auto drawnAs = [&](const char* name, uint32_t colour) {
        JTTextureMan textures(display);
        const platform::image::Image top = TopLevel(textures.Load(name));
        if (top.pixels.size() < 4) return testing::AssertionFailure() << name << " not loaded";
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(top.pixels[size_t(c)]) - int(colour >> (8 * c) & 0xFF)) > 12)
                return testing::AssertionFailure()
                       << name << " is drawn as " << int(top.pixels[2]) << ", "
                       << int(top.pixels[1]) << ", " << int(top.pixels[0]);
        return testing::AssertionSuccess();
    };
    const auto flat = [](uint32_t colour, int side) {
        return Picture(side, side, [colour](int, int) { return colour; });
    };
    WriteJpeg("Chess/Park/grass.jpg", flat(0xFF30A050u, 16));
    EXPECT_TRUE(drawnAs("Chess\\Park\\grass.jpg", 0x30A050u));
    ASSERT_TRUE(fs::exists(park / "~grass_DXT1.dds"));

    // Another picture, of another size, given the first one's time (`touch
    // -r`): drawn as it is, at this start and the next.
    const auto time = fs::last_write_time(grass);
    const uintmax_t size = fs::file_size(grass);
    WriteJpeg("Chess/Park/grass.jpg", flat(0xFFC02010u, 32));
    ASSERT_NE(fs::file_size(grass), size);
    fs::last_write_time(grass, time);
    EXPECT_TRUE(drawnAs("Chess\\Park\\grass.jpg", 0xC02010u));
    EXPECT_TRUE(drawnAs("Chess\\Park\\grass.jpg", 0xC02010u));

    // One picture after another dated 1980-01-01, as archives with fixed
    // dates leave them.
    const auto y1980 =
        fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(315532800));
    for (const auto& [colour, side] : {std::pair(0x2040C0u, 8), std::pair(0xE0C020u, 64)}) {
        WriteJpeg("Chess/Park/grass.jpg", flat(0xFF000000u | colour, side));
        fs::last_write_time(grass, y1980);
        EXPECT_TRUE(drawnAs("Chess\\Park\\grass.jpg", colour));
    }

    // Two pictures of the same size and time whose names share the cache
    // (Targas, one named as a JPEG): each is drawn as it is.
    WriteTga("Chess/Park/grass.jpg", flat(0xFF30A050u, 16));
    WriteTga("Chess/Park/grass.tga", flat(0xFFC02010u, 16));
    ASSERT_EQ(fs::file_size(grass), fs::file_size(park / "grass.tga"));
    fs::last_write_time(grass, y1980);
    fs::last_write_time(park / "grass.tga", y1980);
    EXPECT_TRUE(drawnAs("Chess\\Park\\grass.jpg", 0x30A050u));
    EXPECT_TRUE(drawnAs("Chess\\Park\\grass.tga", 0xC02010u));
    EXPECT_TRUE(drawnAs("Chess\\Park\\grass.jpg", 0x30A050u));
}

TEST_F(TextureManagerTest, APictureIsKnownByItsBytesWhateverItsLengthAndDate) {
    fs::create_directories(modules / "Chess" / "Park");
    const fs::path park = modules / "Chess" / "Park";
    // Bitmaps of one size are files of one length (as every 512 x 512 one
    // of 24 bits is); each is written and then given the date of the first,
    // as archives with fixed dates or `cp -p` leave them.
    const auto put = [&](const char* file, uint32_t colour) {
        std::error_code ec;
        const auto date = fs::last_write_time(park / file, ec);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(platform::image::EncodeBmp(
            Picture(16, 16, [colour](int, int) { return colour; }), bytes));
        WriteBytes(std::string("Chess/Park/") + file, bytes);
        if (!ec) fs::last_write_time(park / file, date);
    };
    // One start of the game: the top left pixel of a texture, as BGRA.
    const auto drawn = [&](const char* name) {
        JTTextureMan textures(display);
        const platform::image::Image top = TopLevel(textures.Load(name));
        return top.pixels.size() < 4 ? 0u
                                     : uint32_t(top.pixels[0] | top.pixels[1] << 8 |
                                                top.pixels[2] << 16 | top.pixels[3] << 24);
    };
    const auto near = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 12) return false;
        return true;
    };

    put("grass.jpg", 0xFF30A050u);
    EXPECT_TRUE(near(drawn("Chess\\Park\\grass.jpg"), 0xFF30A050u));
    put("grass.jpg", 0xFFC02010u);
    EXPECT_TRUE(near(drawn("Chess\\Park\\grass.jpg"), 0xFFC02010u));
    EXPECT_TRUE(near(drawn("Chess\\Park\\grass.jpg"), 0xFFC02010u));

    // The companion that gives a JPEG its alpha counts as its picture does.
    put("clouds.jpg", 0xFFFFFFFFu);
    put("clouds_alpha.jpg", 0xFF202020u);
    EXPECT_TRUE(near(drawn("Chess\\Park\\clouds.jpg"), 0x20FFFFFFu));
    put("clouds_alpha.jpg", 0xFFE0E0E0u);
    EXPECT_TRUE(near(drawn("Chess\\Park\\clouds.jpg"), 0xE0FFFFFFu));

    // A bitmap refused for its header, mended in place: tried again.
    std::vector<uint8_t> good;
    ASSERT_TRUE(
        platform::image::EncodeBmp(Picture(16, 16, [](int, int) { return 0xFF2040C0u; }), good));
    std::vector<uint8_t> damaged = good;
    damaged[18] = damaged[22] = 0x70, damaged[19] = damaged[23] = 0x17; // 6000 x 6000
    WriteBytes("Chess/Park/board.jpg", damaged);
    testing::internal::CaptureStderr();
    EXPECT_EQ(drawn("Chess\\Park\\board.jpg"), 0u);
    EXPECT_EQ(drawn("Chess\\Park\\board.jpg"), 0u);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(fs::exists(park / "~board_DXT1.refused"));
    const auto date = fs::last_write_time(park / "board.jpg");
    WriteBytes("Chess/Park/board.jpg", good);
    fs::last_write_time(park / "board.jpg", date);
    EXPECT_TRUE(near(drawn("Chess\\Park\\board.jpg"), 0xFF2040C0u));
    EXPECT_FALSE(fs::exists(park / "~board_DXT1.refused"));
}

TEST_F(TextureManagerTest, OnePictureNamedInTwoSpellingsIsKeptOnce) {
    fs::create_directories(modules / "Chess" / "Park");
    fs::create_directories(modules / "Chess" / "Marble");
    const fs::path park = modules / "Chess" / "Park";
    WriteFlat("Chess/Park/darkwood.jpg");
    WriteTooLargeBitmap("Chess/Park/broken.jpg");
    // One start: the board names the wood as the Park's pieces do, a Marble
    // model through its own folder.
    const auto start = [&] {
        JTTextureMan textures(display);
        testing::internal::CaptureStderr();
        for (const char* folder : {"Chess\\Park\\", "Chess\\Marble\\..\\Park\\"}) {
            EXPECT_NE(textures.Load((std::string(folder) + "darkwood.jpg").c_str()), nullptr);
            EXPECT_EQ(textures.Load((std::string(folder) + "broken.jpg").c_str()), nullptr);
        }
        return testing::internal::GetCapturedStderr();
    };
    start();
    const fs::path cache = park / "~darkwood_DXT1.dds", marker = park / "~broken_DXT1.refused";
    ASSERT_TRUE(fs::exists(cache));
    ASSERT_TRUE(fs::exists(marker));
    const auto before = fs::last_write_time(cache) - std::chrono::hours(24);
    fs::last_write_time(cache, before);
    fs::last_write_time(marker, before);

    // The next start reads the cache and the marker for both, writing
    // neither, and says nothing.
    EXPECT_EQ(start(), "");
    EXPECT_EQ(fs::last_write_time(cache), before);
    EXPECT_EQ(fs::last_write_time(marker), before);
}

TEST_F(TextureManagerTest, WhatKilledWritersOfACacheLeftGoesWhenItIsWrittenOrRead) {
    fs::create_directories(modules / "Chess" / "Park");
    const fs::path park = modules / "Chess" / "Park";
    WriteFlat("Chess/Park/grass.jpg");
    WriteTooLargeBitmap("Chess/Park/broken.jpg");
    // A writer that is gone: a child that has ended.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string gone = std::to_string(child), living = std::to_string(getpid());
    const std::vector<std::string> left = {"~grass_DXT1.dds.tmp" + gone + "-493009",
                                           "~broken_DXT1.refused.tmp" + gone + "-7"};
    const std::vector<std::string> kept = {
        "~grass_DXT1.dds.tmp" + living + "-12", // a writer of this process
        "~grass_DXT1.dds.tmp" + gone + "-12x",  // not a name a writer gives
        "~grass_DXT1.dds.tmp0" + gone + "-12",  // nor this
        "~grass_DXT1.dds.tmp" + gone + "-",     // nor this
        "~lightwood_DXT1.dds.tmp" + gone + "-5" // another file's
    };
    for (const std::string& name : left)
        WriteBytes("Chess/Park/" + name, {1, 2});
    for (const std::string& name : kept)
        WriteBytes("Chess/Park/" + name, {1, 2});
    WriteBytes("Chess/Park/notes.txt", {1, 2});
    const std::string link = "~grass_DXT1.dds.tmp" + gone + "-9";
    fs::create_symlink("notes.txt", park / link); // never followed, nor removed

    testing::internal::CaptureStderr();
    EXPECT_NE(manager->Load("Chess\\Park\\grass.jpg"), nullptr);
    EXPECT_EQ(manager->Load("Chess\\Park\\broken.jpg"), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::exists(park / "~grass_DXT1.dds"));
    EXPECT_TRUE(fs::exists(park / "~broken_DXT1.refused"));
    for (const std::string& name : left)
        EXPECT_FALSE(fs::exists(fs::symlink_status(park / name))) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(park / name)) << name;
    EXPECT_TRUE(fs::is_symlink(park / link));
    EXPECT_TRUE(fs::exists(park / "notes.txt"));

    // Writers killed while another start wrote the very same files, and
    // not yet gone when that start looked: the cache and the marker are
    // whole and never written again, so the next start that reads them
    // takes away what those writers left.
    const std::vector<std::string> late = {"~grass_DXT1.dds.tmp" + gone + "-77",
                                           "~broken_DXT1.refused.tmp" + gone + "-78"};
    for (const std::string& name : late)
        WriteBytes("Chess/Park/" + name, {1, 2});
    const auto written = fs::last_write_time(park / "~grass_DXT1.dds") - std::chrono::hours(24);
    fs::last_write_time(park / "~grass_DXT1.dds", written);
    fs::last_write_time(park / "~broken_DXT1.refused", written);
    JTTextureMan next(display);
    EXPECT_NE(next.Load("Chess\\Park\\grass.jpg"), nullptr);
    EXPECT_EQ(next.Load("Chess\\Park\\broken.jpg"), nullptr);
    EXPECT_EQ(fs::last_write_time(park / "~grass_DXT1.dds"), written);
    EXPECT_EQ(fs::last_write_time(park / "~broken_DXT1.refused"), written);
    for (const std::string& name : late)
        EXPECT_FALSE(fs::exists(park / name)) << name;
    EXPECT_TRUE(fs::exists(park / kept.front()));
}

TEST_F(TextureManagerTest, ACompanionThatFailsItsPictureIsRememberedByTheBytesOfBoth) {
    fs::create_directories(modules / "Chess" / "Park");
    const fs::path park = modules / "Chess" / "Park", marker = park / "~clouds_DXT5.refused";
    const char* name = "Chess\\Park\\clouds.jpg";
    // One start: what it says of the clouds.
    const auto start = [&](bool loads) {
        JTTextureMan textures(display);
        testing::internal::CaptureStderr();
        EXPECT_EQ(textures.Load(name) != nullptr, loads);
        return testing::internal::GetCapturedStderr();
    };
    std::vector<uint8_t> alpha;
    ASSERT_TRUE(platform::image::EncodeJpeg(
        Picture(16, 16, [](int x, int) { return Grey(uint8_t(x * 16)); }), 95, alpha));
    // Damage in its scan, as a cut-off download or a bad disk leaves it.
    const auto damaged = [&](size_t at) {
        std::vector<uint8_t> bytes = alpha;
        bytes.insert(bytes.end() - ptrdiff_t(at), {0xFF, 0x02});
        return bytes;
    };
    WriteFlat("Chess/Park/clouds.jpg", 0xFFFFFFFFu);
    WriteBytes("Chess/Park/clouds_alpha.jpg", damaged(2));

    const std::string first = start(false);
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1) << first;
    EXPECT_NE(first.find("clouds_alpha.jpg: JPEG cannot be read"), std::string::npos) << first;
    EXPECT_NE(first.find("remembered in Chess\\Park\\~clouds_DXT5.refused"), std::string::npos)
        << first;
    // Later starts refuse it at once and say nothing: the first one did.
    const auto written = fs::last_write_time(marker) - std::chrono::hours(24);
    fs::last_write_time(marker, written);
    EXPECT_EQ(start(false), "");
    EXPECT_EQ(start(false), "");
    EXPECT_EQ(fs::last_write_time(marker), written);
    // Asked, the remembered refusal names the file it rests on.
    jentra::textures::LoadedFrame frame;
    std::string error;
    EXPECT_FALSE(jentra::textures::LoadFrameImage(name, true, frame, &error));
    EXPECT_TRUE(frame.remembered && frame.companion);
    EXPECT_NE(error.find("tried again when its companion Chess\\Park\\clouds_alpha.jpg or the "
                         "picture changes, or Chess\\Park\\~clouds_DXT5.refused is deleted"),
              std::string::npos)
        << error;

    // Either file holding other bytes is tried again, whatever its date.
    const auto date = fs::last_write_time(park / "clouds_alpha.jpg");
    WriteBytes("Chess/Park/clouds_alpha.jpg", damaged(40));
    fs::last_write_time(park / "clouds_alpha.jpg", date);
    EXPECT_NE(start(false).find("clouds_alpha.jpg: JPEG cannot be read"), std::string::npos);
    EXPECT_EQ(start(false), "");
    WriteFlat("Chess/Park/clouds.jpg", 0xFFC0C0C0u);
    EXPECT_NE(start(false).find("clouds_alpha.jpg: JPEG cannot be read"), std::string::npos);
    // The companion mended: the clouds load, and the marker goes.
    WriteBytes("Chess/Park/clouds_alpha.jpg", alpha);
    fs::last_write_time(park / "clouds_alpha.jpg", date);
    EXPECT_EQ(start(true), "");
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(TextureManagerTest, AMarkerNamesItsFilesRelativeToItsFolderAndHoldsWhereverItIsCopied) {
    fs::create_directories(modules / "Chess" / "Park");
    const char* name = "Chess\\Park\\clouds.jpg";
    const auto refused = [&](std::string& error) {
        jentra::textures::LoadedFrame frame;
        EXPECT_FALSE(jentra::textures::LoadFrameImage(name, true, frame, &error));
        return frame.remembered;
    };
    const auto marker = [&] {
        std::string text;
        EXPECT_TRUE(platform::ReadWholeFile(modules / "Chess/Park/~clouds_DXT5.refused", text));
        return text;
    };
    std::vector<uint8_t> alpha;
    ASSERT_TRUE(
        platform::image::EncodeJpeg(Picture(16, 16, [](int, int) { return Grey(9); }), 95, alpha));
    alpha.insert(alpha.end() - 2, {0xFF, 0x02});
    WriteFlat("Chess/Park/clouds.jpg");
    WriteBytes("Chess/Park/clouds_alpha.jpg", alpha);

    // The start that refuses it names the file by its path; the marker, by
    // its name in the marker's folder.
    std::string error;
    EXPECT_FALSE(refused(error));
    EXPECT_NE(
        error.find((modules / "Chess/Park/clouds_alpha.jpg").string() + ": JPEG cannot be read"),
        std::string::npos)
        << error;
    const std::string text = marker();
    EXPECT_EQ(text.find(folder.string()), std::string::npos) << text;
    EXPECT_NE(text.find("\nsource clouds.jpg\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nclouds_alpha.jpg: JPEG cannot be read"), std::string::npos) << text;

    // The game's folder copied elsewhere, the first one gone: the marker
    // holds there.
    const fs::path first = folder;
    MakeFolder();
    fs::copy(first / "modules", modules, fs::copy_options::recursive);
    fs::remove_all(first);
    EXPECT_TRUE(refused(error)) << error;
    EXPECT_NE(error.find("refused at an earlier load: clouds_alpha.jpg: JPEG cannot be read"),
              std::string::npos)
        << error;

    // A marker of earlier builds, naming its files by the paths of the
    // machine that wrote it, holds for nothing: the picture is judged
    // afresh, and its marker written anew.
    std::string old = text;
    old.replace(old.find("\nsource clouds.jpg\n"), 19, "\nsource chess\\park\\clouds.jpg\n");
    old.insert(old.find("\nclouds_alpha.jpg: ") + 1, "/home/maker/game/modules/Chess/Park/");
    ASSERT_TRUE(platform::WriteWholeFile(modules / "Chess/Park/~clouds_DXT5.refused", old));
    EXPECT_FALSE(refused(error)) << error;
    EXPECT_NE(error.find(modules.string()), std::string::npos) << error;
    EXPECT_EQ(marker(), text);
    EXPECT_TRUE(refused(error)) << error;
}
