// Pictures too large for the device or for the memory there is: refused
// from their headers before their bodies are read, refused cleanly when
// memory runs short at any step of the loader, told once, and a refusal
// for what the picture holds remembered so that the next start does not
// pay for it again; a shortage is not held against the picture.
#include "Jentra/JTTexture.h"
#include "Jentra/render/texture_refusal.h"
#include "Jentra/render/texture_source.h"
#include "Jentra/render/texture_upload.h"
#include "render_test_support.h"
#include "texture_fixture.h"

#include "platform/image/dds.h"
#include "tests/address_space.h"
#include "tests/picture_bombs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace jentra::textures;
using platform::image::PixelFormat;
namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr const char* kTooLarge = "larger than the device's largest texture";

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// An 18-byte Targa header of 24 bits a pixel and no pixels after it.
std::vector<uint8_t> TgaHeaderOnly(int width, int height) {
    std::vector<uint8_t> b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutLe(b, uint32_t(width), 2);
    PutLe(b, uint32_t(height), 2);
    b.push_back(24);
    b.push_back(0);
    return b;
}

// A bitmap's two headers (24 bits a pixel) and no pixels after them.
std::vector<uint8_t> BmpHeadersOnly(int width, int height) {
    std::vector<uint8_t> b = {'B', 'M'};
    PutLe(b, 54, 4);
    PutLe(b, 0, 4);
    PutLe(b, 54, 4);
    PutLe(b, 40, 4);
    PutLe(b, uint32_t(width), 4);
    PutLe(b, uint32_t(height), 4);
    PutLe(b, 1, 2);
    PutLe(b, 24, 2);
    for (int i = 0; i < 6; ++i)
        PutLe(b, 0, 4);
    return b;
}

// A DDS description of a DXT1 texture and no blocks after it.
std::vector<uint8_t> DdsHeaderOnly(int width, int height) {
    platform::image::TextureImage small;
    small.format = PixelFormat::DXT1;
    small.width = small.height = 4;
    small.levels.push_back(platform::image::MakeImage(PixelFormat::DXT1, 4, 4));
    std::vector<uint8_t> b;
    EXPECT_TRUE(platform::image::EncodeDds(small, b));
    b.resize(platform::image::kDdsHeaderSize);
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put(4 + 8, uint32_t(height));
    put(4 + 12, uint32_t(width));
    return b;
}

std::vector<std::string> Markers(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".refused")
            found.push_back(entry.path().filename().string());
    return found;
}

using test_support::AddressSpaceBytes;
using test_support::ArithmeticFlatJpeg;
using test_support::HuffmanFlatJpeg;

// Bytes this process has read from files so far (rchar).
uint64_t BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Runs `body` in a child process whose address space may grow by `room`
// bytes beyond what it holds; returns the child's exit code (-1 when it died
// of a signal, as an uncaught exception would make it).
int InLimitedChild(uint64_t room, const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // Free memory kept at the top of the heap would be room that the
        // limit does not see.
        malloc_trim(0);
        const rlim_t limit = AddressSpaceBytes() + room;
        const rlimit both{limit, limit};
        setrlimit(RLIMIT_AS, &both);
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class TextureLimitsTest : public render_test::DisplayTest, public TextureFolder {
protected:
    void SetUp() override {
        MakeFolder();
        Open(render_test::DeviceKind::Recording);
        manager = std::make_unique<JTTextureMan>(display);
    }
    void TearDown() override {
        manager.reset();
        DisplayTest::TearDown();
        RemoveFolder();
    }
    std::unique_ptr<JTTextureMan> manager;
};

} // namespace

TEST_F(TextureLimitsTest, PicturesBeyondTheDeviceAreRefusedFromTheirHeaders) {
    // Headers alone: decoding would call them truncated, so the refusal
    // names the size only when it came before decoding.
    WriteBytes("huge.tga", TgaHeaderOnly(4096, 4096));
    WriteBytes("huge.bmp", BmpHeadersOnly(4096, 64));
    WriteBytes("huge.dds", DdsHeaderOnly(64, 4096));
    WriteBytes("arith.jpg", ArithmeticFlatJpeg(12000));
    TextureLimits limits;
    limits.maxSide = 2048;
    const std::pair<const char*, const char*> refusals[] = {
        {"huge.tga", "4096 x 4096"},
        {"huge.bmp", "4096 x 64"},
        {"huge.dds", "64 x 4096"},
        {"arith.jpg", "12000 x 12000 (16384 x 16384 as a texture)"}};
    for (const auto& [name, size] : refusals) {
        SCOPED_TRACE(name);
        LoadedFrame frame;
        std::string error;
        EXPECT_FALSE(LoadFrameImage(name, true, frame, &error, limits));
        EXPECT_NE(error.find(std::string("the picture is ") + size + ", " + kTooLarge),
                  std::string::npos)
            << error;
        EXPECT_TRUE(frame.image.levels.empty());
    }
    // The side counts as stretched to a power of two.
    WriteTga("wide.tga", Picture(33, 8, [](int, int) { return 0xFF204060u; }));
    limits.maxSide = 32;
    LoadedFrame frame;
    std::string error;
    EXPECT_FALSE(LoadFrameImage("wide.tga", false, frame, &error, limits));
    EXPECT_NE(error.find("33 x 8 (64 x 8 as a texture)"), std::string::npos) << error;
    limits.maxSide = 64;
    EXPECT_TRUE(LoadFrameImage("wide.tga", false, frame, &error, limits)) << error;
    EXPECT_EQ(frame.image.width, 64);
    // Refusals are remembered (the bitmap and the Targa share a name).
    std::vector<std::string> markers = Markers(modules);
    std::sort(markers.begin(), markers.end());
    EXPECT_EQ(markers, (std::vector<std::string>{"~arith_DXT1.refused", "~huge_DDS.refused",
                                                 "~huge_DXT1.refused"}));

    // The manager asks the device for its largest side.
    Recorded().caps.MaxTextureWidth = Recorded().caps.MaxTextureHeight = 32;
    EXPECT_EQ(manager->Load("wide.tga"), nullptr);
    Recorded().caps.MaxTextureWidth = Recorded().caps.MaxTextureHeight = 64;
    JTTexture* wide = manager->Load("wide.tga");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->GetD3DTexture(0)->Width(), 64);
}

TEST_F(TextureLimitsTest, PicturesBeyondTheBoundAreRefusedWithoutTheirBodiesRead) {
    // 6000 x 6000 pixels, all their bytes there (sparse files: no disk is
    // spent on them).
    const struct {
        const char* name;
        std::vector<uint8_t> head;
        uint64_t size;
        const char* called;
    } cases[] = {
        {"bitmap.bmp", BmpHeadersOnly(6000, 6000), 54 + 6000 * 18000, "the bitmap"},
        {"targa.tga", TgaHeaderOnly(6000, 6000), 18 + 6000 * 18000, "the Targa"},
        {"surface.dds", DdsHeaderOnly(6000, 6000), 128 + 1500 * 1500 * 8, "the DDS texture"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(c.name, c.head);
        fs::resize_file(modules / c.name, c.size);
        LoadedFrame frame;
        std::string error;
        const uint64_t before = BytesRead();
        EXPECT_FALSE(LoadFrameImage(c.name, true, frame, &error));
        const uint64_t read = BytesRead() - before;
        EXPECT_NE(error.find(std::string(c.called) +
                             " is 6000 x 6000 pixels, more than the 16777216 a picture may have"),
                  std::string::npos)
            << error;
        EXPECT_LT(read, uint64_t(256) << 10) << "of a file of " << c.size << " bytes";
    }
}

TEST_F(TextureLimitsTest, AProgressivePhotographBeyondTheBoundIsReadSmallerAsABaselineOneIs) {
    // A 6000 x 4000 camera picture, progressive, as a world's texture.
    WriteBytes("photo-nocomp.jpg", HuffmanFlatJpeg(6000, 4000, true));
    LoadedFrame frame;
    std::string error;
    ASSERT_TRUE(LoadFrameImage("photo-nocomp.jpg", false, frame, &error)) << error;
    EXPECT_NE(frame.note.find("photo-nocomp.jpg is 6000 x 4000 pixels, more than the 16777216 a "
                              "picture may have: read as 3000 x 2000"),
              std::string::npos)
        << frame.note;
    EXPECT_EQ(frame.image.width, 4096); // stretched to powers of two
    EXPECT_EQ(frame.image.height, 2048);
    EXPECT_TRUE(Markers(modules).empty());
}

TEST_F(TextureLimitsTest, ARefusalIsToldOnceAndRememberedUntilThePictureChanges) {
    fs::create_directories(modules / "Chess" / "Park");
    WriteBytes("Chess/Park/grass.jpg", BmpHeadersOnly(6000, 6000));
    const char* name = "Chess\\Park\\grass.jpg";
    // One start: the ground and the trees each ask for the grass.
    const auto start = [&](bool loads) {
        JTTextureMan textures(display);
        testing::internal::CaptureStderr();
        EXPECT_EQ(textures.Load(name) != nullptr, loads);
        EXPECT_EQ(textures.Load(name) != nullptr, loads);
        EXPECT_EQ(textures.FindFrame(name) != nullptr, loads);
        return testing::internal::GetCapturedStderr();
    };
    const std::string first = start(false);
    EXPECT_EQ(Count(first, "Jentra: texture"), 1u) << first;
    EXPECT_NE(first.find("the bitmap is 6000 x 6000 pixels"), std::string::npos) << first;
    EXPECT_NE(first.find("remembered in Chess\\Park\\~grass_DXT1.refused"), std::string::npos)
        << first;
    // The next start refuses it from the marker without reading it, and
    // says nothing: the first start did.
    const uint64_t before = BytesRead();
    EXPECT_EQ(start(false), "");
    EXPECT_LT(BytesRead() - before, 4096u);
    // Another device tries it again.
    Recorded().caps.MaxTextureWidth = Recorded().caps.MaxTextureHeight = 8192;
    EXPECT_NE(start(false).find("the bitmap is 6000 x 6000 pixels"), std::string::npos);
    // So does a good picture put in its place, even one dated before the
    // marker (as unpacking an archive or `cp -p` leaves it): now it loads,
    // and the marker goes.
    const fs::path marker = modules / "Chess" / "Park" / "~grass_DXT1.refused";
    WriteTga("Chess/Park/grass.jpg", Picture(16, 16, [](int, int) { return 0xFF30A050u; }));
    fs::last_write_time(modules / "Chess" / "Park" / "grass.jpg",
                        fs::last_write_time(marker) - std::chrono::hours(24 * 30));
    EXPECT_EQ(start(true), "");
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(TextureLimitsTest, AMarkerNamesTheFileItJudgedAndHoldsForNoOther) {
    const fs::path grass = modules / "grass.jpg", marker = modules / "~grass_DXT1.refused";
    WriteBytes("grass.jpg", BmpHeadersOnly(6000, 6000));
    LoadedFrame frame;
    std::string error;
    ASSERT_FALSE(LoadFrameImage("grass.jpg", true, frame, &error));
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(marker, text));
    SourceStamp judged;
    ASSERT_TRUE(ReadStamp(grass.string(), judged));
    EXPECT_NE(text.find("\nfile " + StampText(judged) + "\n"), std::string::npos) << text;
    EXPECT_EQ(StampText({54, 54, 5, 1}), "size 54 xxh3-128 00000000000000010000000000000005");

    // Another file of another size given the very same time (`touch -r`)
    // is not the file judged.
    const auto time = fs::last_write_time(grass);
    WriteTga("grass.jpg", Picture(8, 8, [](int, int) { return 0xFF30A050u; }));
    fs::last_write_time(grass, time);
    ASSERT_TRUE(LoadFrameImage("grass.jpg", true, frame, &error)) << error;
    EXPECT_FALSE(fs::exists(marker));

    // A marker written before markers named their file holds for none: its
    // picture is tried again and judged afresh.
    WriteBytes("grass.jpg", BmpHeadersOnly(7000, 7000));
    ASSERT_TRUE(
        platform::WriteWholeFile(marker, std::string("Jentra texture refused\n"
                                                     "source grass.jpg\n"
                                                     "largest texture side 16384\n"
                                                     "the bitmap is 6000 x 6000 pixels\n")));
    fs::last_write_time(marker, time + std::chrono::hours(1));
    EXPECT_FALSE(LoadFrameImage("grass.jpg", true, frame, &error));
    EXPECT_EQ(error.find("earlier load"), std::string::npos) << error;
    EXPECT_NE(error.find("7000 x 7000"), std::string::npos) << error;
    EXPECT_FALSE(LoadFrameImage("grass.jpg", true, frame, &error));
    EXPECT_NE(error.find("refused at an earlier load: grass.jpg: the bitmap is 7000"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("tried again when the picture changes or ~grass_DXT1.refused is deleted"),
              std::string::npos)
        << error;
}

TEST_F(TextureLimitsTest, AShortageOfMemoryIsSaidAtItsStartAndNotHeldAgainstThePicture) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than a limit leaves";
    fs::create_directories(modules / "Chess" / "Park");
    WriteBytes("Chess/Park/grass.jpg", HuffmanFlatJpeg(4096, 4096));
    const char* name = "Chess\\Park\\grass.jpg";
    const fs::path marker = modules / "Chess" / "Park" / "~grass_DXT1.refused";
    const fs::path cache = modules / "Chess" / "Park" / "~grass_DXT1.dds";

    // A start with little memory: 64 MiB of pixels do not fit in 40. (A
    // picture of less than 64 MiB could fit in a heap that the process's
    // threads have reserved already.) The game's path refuses the picture,
    // says so once, and goes on.
    const int first = InLimitedChild(uint64_t(40) << 20, [&] {
        testing::internal::CaptureStderr();
        const bool loaded = manager->Load(name) != nullptr || manager->Load(name) != nullptr;
        const std::string said = testing::internal::GetCapturedStderr();
        if (loaded) return 1;
        if (Count(said, "\n") != 1 ||
            said.rfind("Jentra: texture Chess\\Park\\grass.jpg: not enough memory for the JPEG "
                       "picture (",
                       0) != 0)
            return 2;
        return said.find("remembered") == std::string::npos ? 0 : 3;
    });
    EXPECT_EQ(first, 0) << "1: loaded, 2: not said once as a shortage, 3: said as remembered";
    // With more room it decodes, and the steps after the decoder run short:
    // the texture's levels.
    const int second = InLimitedChild(uint64_t(100) << 20, [&] {
        LoadedFrame frame;
        std::string error;
        if (LoadFrameImage(name, true, frame, &error, {})) return 1;
        return error.rfind("not enough memory for the texture Chess", 0) == 0 ? 0 : 2;
    });
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(fs::exists(marker));

    // The next start, with memory to spare, draws it.
    JTTextureMan next(display);
    EXPECT_NE(next.Load(name), nullptr);
    EXPECT_TRUE(fs::exists(cache));

    // A marker of a shortage, as earlier versions wrote them, holds for
    // nothing and goes.
    fs::remove(cache);
    SourceStamp stamp;
    ASSERT_TRUE(ReadStamp(TexturePath(name), stamp));
    ASSERT_TRUE(platform::WriteWholeFile(
        marker, "Jentra texture refused\nsource chess\\park\\grass.jpg\nfile " + StampText(stamp) +
                    "\nlargest texture side " + std::to_string(Recorded().caps.MaxTextureWidth) +
                    "\nnot enough memory for the JPEG picture (" + TexturePath(name) + ")\n"));
    JTTextureMan after(display);
    EXPECT_NE(after.Load(name), nullptr);
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(TextureLimitsTest, TheDeviceStepSaysAShortageWithoutRememberingIt) {
    // Texture memory that the textures loaded before have taken: the grass
    // is refused at this start and drawn at the next.
    WriteTga("grass.tga", Picture(64, 64, [](int, int) { return 0xFF30A050u; }));
    platform::render::Device& device = *display->GetDevice();
    device.SetTextureBudget(device.TextureMemoryUsed() + 1024);
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager->Load("grass.tga"), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("grass.tga: not enough memory for a 64 x 64 DXT1 texture on the device\n"),
              std::string::npos)
        << said;
    EXPECT_TRUE(Markers(modules).empty());
    device.SetTextureBudget(0);
    JTTextureMan next(display);
    EXPECT_NE(next.Load("grass.tga"), nullptr);

    if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than a limit leaves";
    // Levels in memory, with too little room left for the device's copy.
    platform::image::TextureImage levels;
    levels.format = PixelFormat::A8R8G8B8;
    levels.width = levels.height = 4096;
    levels.levels.push_back(platform::image::MakeImage(PixelFormat::A8R8G8B8, 4096, 4096));
    const int code = InLimitedChild(uint64_t(4) << 20, [&] {
        std::string error;
        auto texture = CreateDeviceTexture(*display->GetDevice(), levels, &error);
        if (texture) return 1;
        return error.rfind("not enough memory for a 4096 x 4096 A8R8G8B8 texture", 0) == 0 ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(TextureLimitsTest, APictureBeyondThePixelBoundCostsLessThanAGigabyteFromFileToDevice) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than a limit leaves";
    // A few dozen kilobytes claiming 16384 x 16384, the device's largest
    // texture, as the Park's grass; and 12000 x 12000 named for 32-bit
    // pixels, the costliest texture, which is also stretched. Each is read
    // at a quarter of its size, and the whole way to the device (decoding,
    // stretching, mip levels, DXT, the cache file, the device's copy) fits
    // in a gigabyte more than the process holds.
    fs::create_directories(modules / "Chess" / "Park");
    WriteBytes("Chess/Park/grass.jpg", HuffmanFlatJpeg(16384, 16384));
    WriteBytes("Chess/Park/grass32bit.jpg", HuffmanFlatJpeg(12000, 12000));
    const struct {
        const char* name;
        const char* cache;
        PixelFormat format;
    } cases[] = {
        {"Chess\\Park\\grass.jpg", "~grass_DXT1.dds", PixelFormat::DXT1},
        {"Chess\\Park\\grass32bit.jpg", "~grass32bit_A8R8G8B8.dds", PixelFormat::A8R8G8B8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int code = InLimitedChild(uint64_t(1) << 30, [&] {
            JTTexture* texture = manager->Load(c.name);
            if (!texture) return 1;
            const auto* frame = texture->GetD3DTexture(0);
            return frame->Width() == 4096 && frame->Height() == 4096 && frame->LevelCount() == 13
                       ? 0
                       : 2;
        });
        EXPECT_EQ(code, 0) << "1: refused, 2: another size";
        // The cache beside it holds the 4096 x 4096 chain, no more.
        uint64_t chain = platform::image::kDdsHeaderSize;
        for (int m = 0; m < 13; ++m)
            chain += platform::image::LevelSize(c.format, 4096 >> m, 4096 >> m);
        std::error_code ec;
        EXPECT_EQ(fs::file_size(modules / "Chess" / "Park" / c.cache, ec), chain);
    }
    EXPECT_TRUE(Markers(modules).empty());

    // The log says when a picture was read smaller than its file says.
    WriteBytes("small.jpg", HuffmanFlatJpeg(4097, 4096));
    LoadedFrame frame;
    std::string error;
    ASSERT_TRUE(LoadFrameImage("small.jpg", false, frame, &error)) << error;
    EXPECT_EQ(frame.image.width, 4096); // 2049 x 2048, stretched
    EXPECT_NE(frame.note.find("small.jpg is 4097 x 4096 pixels, more than the 16777216 a picture "
                              "may have: read as 2049 x 2048"),
              std::string::npos)
        << frame.note;
    // A picture that cannot be read smaller is refused, naming its file and size.
    WriteBytes("huge.tga", TgaHeaderOnly(4097, 4096));
    EXPECT_FALSE(LoadFrameImage("huge.tga", false, frame, &error));
    EXPECT_NE(error.find("huge.tga: the Targa is 4097 x 4096 pixels, more than the 16777216"),
              std::string::npos)
        << error;
}
