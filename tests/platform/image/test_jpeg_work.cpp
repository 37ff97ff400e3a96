// The bound on a JPEG's decoding work: scans that make the decoder pass
// over a large picture again and again are refused before it starts, or by
// its own count where the markers could not be followed; real pictures,
// progressive ones included, are read.
#include "platform/image/jpeg.h"
#include "platform/image/jpeg_work.h"
#include "tests/picture_bombs.h"

#include <gtest/gtest.h>

using namespace platform::image;
using test_support::ManyScanJpeg;

TEST(JpegWork, EachScanCostsItsBandAndSixteenStepsABlock) {
    // 64 x 64 grey: 64 blocks. The small picture's six scans (DC; bands
    // 1-5 and 6-63; a refinement of 1-63; the DC's; 1-63's again) and
    // four more refinements of 1-63.
    const JpegWork work = MeasureJpegWork(ManyScanJpeg(64, 64, 10, true));
    EXPECT_EQ(work.scans, 10u);
    EXPECT_EQ(work.steps, 64u * (17 + 21 + 74 + 79 + 17 + 79 + 4 * 79));
    EXPECT_EQ(work.blocks, 64u);
    EXPECT_TRUE(work.arithmetic);
    // A baseline picture is one scan of all 64 coefficients: a colour
    // 4:2:0 one of 32 x 16 has 8 luma blocks and 2 of each chroma.
    const JpegWork baseline = MeasureJpegWork(test_support::HuffmanFlatJpeg(32, 16));
    EXPECT_EQ(baseline.scans, 1u);
    EXPECT_EQ(baseline.steps, 12u * 80);
    EXPECT_EQ(baseline.blocks, 12u);
    EXPECT_FALSE(baseline.arithmetic);
}

TEST(JpegWork, AFileOfManyScansIsRefusedBeforeItIsDecoded) {
    // As the Park's grass was found: 1,613 bytes, 100 scans arithmetic-coded
    // of 11584 x 11584 grey; and Huffman-coded.
    for (const bool arithmetic : {true, false}) {
        SCOPED_TRACE(arithmetic ? "arithmetic" : "Huffman");
        const auto file = ManyScanJpeg(11584, 11584, 100, arithmetic);
        Image image;
        std::string error;
        EXPECT_FALSE(DecodeJpeg(file, image, &error));
        EXPECT_EQ(error, std::string("the JPEG picture ") +
                             (arithmetic ? "in arithmetic coding " : "") +
                             "is 11584 x 11584 pixels in 100 scans: it would take longer to "
                             "decode than the few seconds a picture may take (saved again as an "
                             "ordinary JPEG, it is read)");
        EXPECT_TRUE(image.Empty());
    }
    // However small the picture, each scan is set up anew.
    Image image;
    std::string error;
    EXPECT_TRUE(DecodeJpeg(ManyScanJpeg(8, 8, 1000, false), image, &error)) << error;
    EXPECT_FALSE(DecodeJpeg(ManyScanJpeg(8, 8, 1001, false), image, &error));
    EXPECT_EQ(error, "the JPEG picture is 8 x 8 pixels in 1001 scans, more than the 1000 a "
                     "picture may have (saved again as an ordinary JPEG, it is read)");
    // Where an ordinary JPEG of that size would take too long as well (a
    // colour one of 16000 x 16000 pixels, none of them shared between its
    // colours), the remedy says so.
    JpegWork huge;
    huge.width = huge.height = 16000;
    huge.scans = 1;
    huge.blocks = 3 * JpegComponentBlocks(16000, 16000, 1, 1, 1, 1);
    huge.steps = JpegScanSteps(huge.blocks, false, 0, 63);
    EXPECT_FALSE(JpegWorkAllowed(huge, false, &error));
    EXPECT_EQ(error, "the JPEG picture is 16000 x 16000 pixels: it would take longer to decode "
                     "than the few seconds a picture may take (saved again as an ordinary JPEG "
                     "of fewer pixels, it is read)");
}

TEST(JpegWork, TheDecoderCountsTheScansOfAFileWhoseMarkersCannotBeFollowed) {
    // A stray byte after the frame header: the decoder skips it, the count
    // beforehand stops there. 2048 x 2048 grey arithmetic-coded, 65536
    // blocks: the sixth scan goes beyond the bound.
    auto file = ManyScanJpeg(2048, 2048, 200, true);
    const size_t frame = test_support::FindJpegMarker(file, 0xCA);
    ASSERT_NE(frame, 0u);
    file.insert(file.begin() + std::ptrdiff_t(frame + 2 + (file[frame + 2] << 8 | file[frame + 3])),
                0x00);
    EXPECT_EQ(MeasureJpegWork(file).scans, 0u);
    Image image;
    std::string error;
    EXPECT_FALSE(DecodeJpeg(file, image, &error));
    EXPECT_EQ(error, "the JPEG picture in arithmetic coding is 2048 x 2048 pixels in 6 scans or "
                     "more: it would take longer to decode than the few seconds a picture may "
                     "take (saved again as an ordinary JPEG, it is read)");
    // Within the bound the same stray byte costs nothing.
    file = ManyScanJpeg(512, 512, 6, true);
    file.insert(file.begin() + std::ptrdiff_t(test_support::FindJpegMarker(file, 0xCA) + 13), 0x00);
    EXPECT_TRUE(DecodeJpeg(file, image, &error)) << error;
    EXPECT_EQ(image.width, 512);
}

TEST(JpegWork, LargePicturesOfUsualScansAreRead) {
    // An 8000 x 8000 progressive photograph's scans (about 300 million
    // steps) and a 16384 x 16384 baseline one (503 million): read smaller.
    Image image;
    std::string error;
    ASSERT_TRUE(DecodeJpeg(test_support::HuffmanFlatJpeg(8000, 8000, true), image, &error))
        << error;
    EXPECT_EQ(image.width, 4000);
    ASSERT_TRUE(DecodeJpeg(test_support::HuffmanFlatJpeg(16384, 16384), image, &error)) << error;
    EXPECT_EQ(image.width, 4096);
    EXPECT_NEAR(image.pixels[0], 0x60, 2);
    // Arithmetic coding may make each step dear: 2896 x 2896 is read,
    // 4096 x 4096 is not.
    ASSERT_TRUE(DecodeJpeg(test_support::ArithmeticFlatJpeg(2896), image, &error)) << error;
    EXPECT_EQ(image.width, 2896);
    EXPECT_FALSE(DecodeJpeg(test_support::ArithmeticFlatJpeg(4096), image, &error));
    EXPECT_EQ(error, "the JPEG picture in arithmetic coding is 4096 x 4096 pixels: it would take "
                     "longer to decode than the few seconds a picture may take (saved again as "
                     "an ordinary JPEG, it is read)");
}
