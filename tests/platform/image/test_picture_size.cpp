// Picture kinds and sizes read from headers alone, for callers that refuse
// a picture before decoding it: every kind the loaders read gives width and
// height the right way round, a header that is cut short gives none, a
// file is known by its first bytes, whatever its name, and one too large to
// read is judged by its header all the same.
#include "platform/binary_io.h"
#include "platform/image/bmp.h"
#include "platform/image/dds.h"
#include "platform/image/jpeg.h"
#include "platform/image/picture.h"
#include "platform/image/png.h"
#include "platform/image/tga.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace platform::image;

TEST(PictureSize, HeadersGiveTheSizeOfEveryKind) {
    const Image picture = MakeImage(PixelFormat::X8R8G8B8, 40, 24);
    std::vector<std::pair<const char*, std::vector<uint8_t>>> files(5);
    files[0].first = "JPEG";
    ASSERT_TRUE(EncodeJpeg(picture, 90, files[0].second));
    files[1].first = "BMP";
    ASSERT_TRUE(EncodeBmp(picture, files[1].second));
    files[2].first = "TGA";
    ASSERT_TRUE(EncodeTga(picture, files[2].second));
    files[3].first = "DDS";
    ASSERT_TRUE(EncodeDds(SingleLevelTexture(picture), files[3].second));
    files[4].first = "PNG";
    ASSERT_TRUE(EncodePng(picture, false, files[4].second));
    for (const auto& [kind, bytes] : files) {
        SCOPED_TRACE(kind);
        int width = 0, height = 0;
        std::string error;
        ASSERT_TRUE(ReadPictureSize(bytes, width, height, &error)) << error;
        EXPECT_EQ(width, 40);
        EXPECT_EQ(height, 24);
        // Cut inside the header: no size, and no crash.
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 12);
        EXPECT_FALSE(ReadPictureSize(cut, width, height, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(PictureKinds, FilesAreKnownAndJudgedByTheirFirstBytes) {
    const Image small = MakeImage(PixelFormat::X8R8G8B8, 6, 4);
    std::vector<uint8_t> png, tga;
    ASSERT_TRUE(EncodePng(small, false, png));
    ASSERT_TRUE(EncodeTga(small, tga));
    EXPECT_EQ(SniffPicture(png), PictureKind::Png);
    EXPECT_EQ(SniffPicture(tga), PictureKind::Tga); // no mark: known by its header
    Image back;
    std::string error;
    EXPECT_TRUE(DecodePicture(tga, back, &error)) << error;
    const std::string text = "Grass, green, 512 by 512, drawn by hand on a rainy afternoon.";
    const std::vector<uint8_t> words(text.begin(), text.end());
    EXPECT_EQ(SniffPicture(words), PictureKind::Unknown);
    PictureHeader header;
    EXPECT_EQ(JudgePictureHeader(words, words.size(), header, &error), HeaderVerdict::Refused);
    EXPECT_EQ(error, "not a picture: its first bytes are none of JPEG, PNG, BMP or DDS, nor a "
                     "Targa header");

    // The first 200 bytes of a PNG of 6000 x 6000 refuse it.
    png[18] = 6000 >> 8, png[19] = 6000 & 255; // big-endian width and height
    png[22] = 6000 >> 8, png[23] = 6000 & 255;
    png.resize(200);
    EXPECT_EQ(JudgePictureHeader(png, 30000000, header, &error), HeaderVerdict::Refused);
    EXPECT_EQ(error, "the PNG picture is 6000 x 6000 pixels, more than the 16777216 a picture "
                     "may have");

    // A JPEG may put much before its frame header: judged once that is there.
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(EncodeJpeg(MakeImage(PixelFormat::X8R8G8B8, 64, 48), 80, jpeg));
    std::vector<uint8_t> comment = {0xFF, 0xFE, 0xFF, 0xFF};
    comment.resize(2 + 0xFFFF, 'x');
    jpeg.insert(jpeg.begin() + 2, comment.begin(), comment.end());
    const std::span<const uint8_t> head(jpeg.data(), kPictureHeadBytes);
    EXPECT_EQ(JudgePictureHeader(head, jpeg.size(), header, &error), HeaderVerdict::Unread);
    ASSERT_EQ(JudgePictureHeader(jpeg, jpeg.size(), header, &error), HeaderVerdict::Accepted)
        << error;
    EXPECT_EQ(header.kind, PictureKind::Jpeg);
    EXPECT_EQ(header.readWidth, 64);
    EXPECT_EQ(header.readHeight, 48);
}

TEST(PictureFiles, AFileTooLargeToReadIsJudgedByItsHeaderFirst) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "picture-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    // Sparse files: their sizes cost no disk.
    const auto write = [&](const char* name, std::vector<uint8_t> head, uint64_t size) {
        EXPECT_TRUE(platform::WriteWholeFile(folder / name, head));
        fs::resize_file(folder / name, size);
        return folder / name;
    };
    const auto read = [](const fs::path& path, std::string& error) {
        std::vector<uint8_t> bytes;
        PictureHeader header;
        return ReadPictureFile(path, bytes, header, &error);
    };
    // 16384 x 16384 at 24 bits: 805 MB of pixels. A 4 x 4 picture's
    // headers made to claim it.
    std::vector<uint8_t> bmp, tga;
    ASSERT_TRUE(EncodeBmp(MakeImage(PixelFormat::X8R8G8B8, 4, 4), bmp));
    ASSERT_TRUE(EncodeTga(MakeImage(PixelFormat::X8R8G8B8, 4, 4), tga));
    bmp[18] = bmp[22] = 0, bmp[19] = bmp[23] = 0x40; // little-endian width, height
    tga[12] = tga[14] = 0, tga[13] = tga[15] = 0x40;
    const uint64_t pixels = uint64_t(16384) * 16384 * 3;
    const std::pair<fs::path, const char*> huge[] = {
        {write("huge.bmp", bmp, 54 + pixels), "the bitmap"},
        {write("huge.tga", tga, 18 + pixels), "the Targa"}};
    for (const auto& [path, called] : huge) {
        std::string error;
        EXPECT_EQ(read(path, error), PictureFileRead::Refused);
        EXPECT_EQ(error, path.string() + ": " + called +
                             " is 16384 x 16384 pixels, more than the 16777216 a picture may have");
    }
    // A picture within the bound in a file larger than any picture needs.
    bmp[19] = bmp[23] = 0x10; // 4096 x 4096
    const fs::path padded = write("padded.bmp", bmp, uint64_t(300) << 20);
    std::string error;
    EXPECT_EQ(read(padded, error), PictureFileRead::Refused);
    EXPECT_EQ(error, padded.string() +
                         ": the bitmap is 4096 x 4096 pixels in a file of 314572800 bytes, more "
                         "than the 268435456 a picture file may have");
    // A JPEG whose frame header is not in the part that is read first.
    const fs::path jpeg =
        write("late.jpg", {0xFF, 0xD8, 0xFF, 0xFE, 0xFF, 0xFF}, uint64_t(300) << 20);
    EXPECT_EQ(read(jpeg, error), PictureFileRead::Refused);
    EXPECT_EQ(error, jpeg.string() +
                         ": no picture header in the first 65536 bytes of a file of 314572800 "
                         "bytes, more than the 268435456 a picture file may have");
    fs::remove_all(folder);
}
