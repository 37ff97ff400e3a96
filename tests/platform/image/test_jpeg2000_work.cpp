// The bound on a JPEG-2000 code stream's work: its code blocks, precincts
// and layers are counted from its headers, a tile-part's coding style
// included, and a stream asking more of the decoder is refused before it
// sets up anything.
#include "platform/image/jpeg2000.h"
#include "platform/image/jpeg2000_work.h"
#include "tests/picture_bombs.h"

#include <gtest/gtest.h>

using namespace platform::image;
using test_support::FlatJpeg2000CodeStream;

namespace {

// Where the stream's (first) tile-part starts.
size_t TilePart(const std::vector<uint8_t>& stream) {
    size_t sot = 0;
    while (!(stream[sot] == 0xFF && stream[sot + 1] == 0x90))
        ++sot;
    return sot;
}

// The stream with a coding style of code blocks of 2^(exponent + 2) and
// `layers` layers in its tile-part's header, after the main header's.
std::vector<uint8_t> WithTileStyle(std::vector<uint8_t> stream, int layers, uint8_t exponent) {
    const size_t sot = TilePart(stream);
    const std::vector<uint8_t> cod = {
        0xFF, 0x52, 0,        12,       0, 0, uint8_t(layers >> 8), uint8_t(layers),
        0,    5,    exponent, exponent, 0, 1};
    stream.insert(stream.begin() + std::ptrdiff_t(sot + 12), cod.begin(), cod.end());
    stream[sot + 9] = uint8_t(stream[sot + 9] + cod.size()); // Psot's low byte
    return stream;
}

} // namespace

TEST(Jpeg2000Work, CodeBlocksAndPrecinctsAreCountedAsTheDecoderSetsThemUp) {
    // 1024 x 1024 grey in code blocks of 4 x 4: 65536 of them over its six
    // resolutions, one precinct each; 64 layers.
    Jpeg2000Work work;
    ASSERT_TRUE(MeasureJpeg2000Work(FlatJpeg2000CodeStream(1024, 1024, 1, 5, 64, 4), work));
    EXPECT_EQ(work.blocks, 65536u + 6);
    EXPECT_EQ(work.steps, 65536u * 64);
    Image image;
    std::string error;
    ASSERT_TRUE(DecodeJpeg2000(FlatJpeg2000CodeStream(1024, 1024, 1, 5, 64, 4), image, &error))
        << error;
    EXPECT_EQ(image.width, 1024);

    // Over 8192 x 8192, a hundred bytes would cost the decoder 1.8 GB.
    EXPECT_FALSE(DecodeJpeg2000(FlatJpeg2000CodeStream(8192, 8192, 1, 5, 1, 4), image, &error));
    EXPECT_EQ(error, "the JPEG-2000 picture has 4194310 code blocks and precincts, more than the "
                     "524288 a picture may have");
    // Layers make the decoder walk them all again: 2048 x 2048 in 100.
    EXPECT_FALSE(DecodeJpeg2000(FlatJpeg2000CodeStream(2048, 2048, 1, 5, 100, 4), image, &error));
    EXPECT_EQ(error, "the JPEG-2000 picture's layers of code blocks would take its decoder "
                     "26214400 steps, more than the 16777216 a picture may take");
    // The usual code blocks of 64 x 64 at the largest side: a few thousand.
    ASSERT_TRUE(MeasureJpeg2000Work(FlatJpeg2000CodeStream(8192, 8192, 3, 5), work));
    EXPECT_LT(work.blocks, 3u * 16384 + 100);
}

TEST(Jpeg2000Work, ATilePartsCodingStyleCountsForItsTile) {
    const auto plain = FlatJpeg2000CodeStream(4096, 4096, 1, 5);
    Image image;
    std::string error;
    EXPECT_TRUE(CheckJpeg2000Work(plain, &error)) << error;
    const auto fine = WithTileStyle(plain, 1, 0);
    EXPECT_FALSE(DecodeJpeg2000(fine, image, &error));
    EXPECT_EQ(error, "the JPEG-2000 picture has 1048582 code blocks and precincts, more than the "
                     "524288 a picture may have");
    // A tile-part that cannot be followed, its length running past the end
    // of the stream, is refused.
    auto broken = plain;
    broken[TilePart(broken) + 8] = 0x10; // Psot's third byte
    EXPECT_FALSE(CheckJpeg2000Work(broken, &error));
    EXPECT_EQ(error, "JPEG-2000 headers cannot be followed (a coding style or a tile-part is "
                     "damaged)");
}
