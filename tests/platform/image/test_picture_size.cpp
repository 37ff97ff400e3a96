// Picture kinds and sizes read from headers alone, for callers that refuse
// a picture before decoding it: every kind the loaders read gives width and
// height the right way round, a header that is cut short gives none, and a
// file is known by its first bytes, whatever its name.
#include "platform/image/bmp.h"
#include "platform/image/dds.h"
#include "platform/image/jpeg.h"
#include "platform/image/picture.h"
#include "platform/image/png.h"
#include "platform/image/tga.h"

#include <gtest/gtest.h>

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
