// DXT compression of large pictures: the quick fit for most blocks, the
// thorough one where the quick one does worst, the same bytes on any number
// of threads.
#include "platform/image/dxt.h"
#include "platform/image/parallel_for.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

using namespace platform::image;

namespace {

uint8_t Clamp(double v) {
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : std::lround(v));
}

// Something like a photograph: smooth shading with a colour cast, two
// hard-edged patches and grain. Alpha is a slow ramp.
Image PhotoLike(int side) {
    Image image = MakeImage(PixelFormat::A8R8G8B8, side, side);
    uint32_t seed = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double light = 120 + 50 * std::sin(x / 23.0) * std::cos(y / 31.0) +
                                 30 * std::sin((x + 2 * y) / 9.0);
            double r = light + 0.2 * x, g = light + 10, b = light - 0.2 * y;
            const double dx = x - side * 0.3, dy = y - side * 0.6;
            if (dx * dx + dy * dy < side * side * 0.04) // a blue disc
                r = r * 0.3 + 30, g = g * 0.4 + 70, b = b * 0.3 + 170;
            else if (x > side * 3 / 5 && y < side / 3) // a dark green square
                r *= 0.3, g = g * 0.5 + 20, b *= 0.2;
            seed = seed * 1664525 + 1013904223;
            const double grain = double(seed >> 24) / 255.0 * 12 - 6;
            uint8_t* p = image.pixels.data() + (size_t(y) * size_t(side) + size_t(x)) * 4;
            p[0] = Clamp(b + grain), p[1] = Clamp(g + grain), p[2] = Clamp(r + grain);
            p[3] = uint8_t(x * 255 / side);
        }
    return image;
}

// Root mean square difference of the colours (not alpha) of the blocks,
// decoded, from the picture they were made from.
double ColourError(const Image& blocks, const Image& source) {
    const Image decoded = DecompressDxt(blocks);
    double sum = 0;
    for (size_t i = 0; i < source.pixels.size(); ++i)
        if (i % 4 != 3) {
            const double d = double(decoded.pixels[i]) - double(source.pixels[i]);
            sum += d * d;
        }
    return std::sqrt(sum / double(source.pixels.size() / 4 * 3));
}

Image Compressed(const Image& source, PixelFormat to, int64_t clusterFitBlocks, int threads = 0) {
    DxtEffort effort;
    effort.clusterFitBlocks = clusterFitBlocks;
    effort.threads = threads;
    Image out;
    EXPECT_TRUE(CompressDxt(source, to, out, effort));
    return out;
}

} // namespace

TEST(ImageDxt, LargePictureLooksAsTheThoroughFitMadeIt) {
    // 4096 blocks with the slow fit for 64 of them: the share the top level
    // of a 4096 x 4096 texture gets.
    Image source = PhotoLike(256);
    for (PixelFormat f : {PixelFormat::DXT5, PixelFormat::DXT1}) {
        SCOPED_TRACE(FormatName(f));
        if (f == PixelFormat::DXT1) source.format = PixelFormat::X8R8G8B8; // opaque
        const double thorough = ColourError(Compressed(source, f, -1), source);
        const double quick = ColourError(Compressed(source, f, 0), source);
        const double budgeted = ColourError(Compressed(source, f, 64), source);
        EXPECT_LE(budgeted, thorough * 1.25);
        // The slow fit's blocks made it better than the quick fit alone.
        EXPECT_LT(budgeted, quick);
    }
}

TEST(ImageDxt, SlowFitGoesToTheBlocksTheQuickFitMatchesWorst) {
    // A grey ramp that either fit codes well, with four blocks of four
    // colours that lie on no line, which the quick fit codes badly.
    const int side = 64, across = side / 4;
    Image source = MakeImage(PixelFormat::X8R8G8B8, side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            uint8_t* p = source.pixels.data() + (size_t(y) * side + size_t(x)) * 4;
            p[0] = p[1] = p[2] = uint8_t(x * 3 + y);
        }
    const int hard[] = {5, 70, 133, 250};
    const uint8_t colours[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
    for (int block : hard)
        for (int t = 0; t < 16; ++t) {
            const int x = block % across * 4 + t % 4, y = block / across * 4 + t / 4;
            std::memcpy(source.pixels.data() + (size_t(y) * side + size_t(x)) * 4,
                        colours[(t + t / 4) % 4], 3);
        }
    const Image thorough = Compressed(source, PixelFormat::DXT1, -1);
    const Image quick = Compressed(source, PixelFormat::DXT1, 0);
    const Image budgeted = Compressed(source, PixelFormat::DXT1, 4);
    for (int block = 0; block < across * across; ++block) {
        const bool isHard = std::find(std::begin(hard), std::end(hard), block) != std::end(hard);
        const Image& expected = isHard ? thorough : quick;
        const size_t at = size_t(block) * 8;
        EXPECT_EQ(std::memcmp(budgeted.pixels.data() + at, expected.pixels.data() + at, 8), 0)
            << "block " << block;
        if (isHard) { // the two fits differ there, or this proves nothing
            EXPECT_NE(std::memcmp(thorough.pixels.data() + at, quick.pixels.data() + at, 8), 0);
        }
    }
}

TEST(ImageDxt, SameBytesOnAnyNumberOfThreads) {
    const Image source = PhotoLike(100); // sides not multiples of 4 either
    for (PixelFormat f : {PixelFormat::DXT1, PixelFormat::DXT3}) {
        SCOPED_TRACE(FormatName(f));
        const Image one = Compressed(source, f, 50, 1);
        for (int threads : {2, 7})
            EXPECT_EQ(Compressed(source, f, 50, threads).pixels, one.pixels) << threads;
        EXPECT_EQ(Compressed(source, f, -1, 5).pixels, Compressed(source, f, -1, 1).pixels);
    }
}

TEST(ImageParallelFor, EveryItemOnceWhateverTheChunksAndThreads) {
    for (int threads : {1, 3, 16}) {
        std::vector<std::atomic<int>> seen(1000);
        ParallelFor(seen.size(), 7, threads, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                seen[i].fetch_add(1);
        });
        for (size_t i = 0; i < seen.size(); ++i)
            ASSERT_EQ(seen[i].load(), 1) << "item " << i << ", " << threads << " threads";
    }
    ParallelFor(0, 7, 3, [](size_t, size_t) { ADD_FAILURE() << "no items, no work"; });
}
