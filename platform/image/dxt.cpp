// DXT through libsquish, block by block on the processors there are, with
// the slow fit spent where it matters most.
#include "platform/image/dxt.h"

#include "platform/image/image_error.h"
#include "platform/image/parallel_for.h"

#include <squish.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace platform::image {

namespace {

int SquishFlags(PixelFormat format) {
    switch (format) {
    case PixelFormat::DXT1:
        return squish::kDxt1;
    case PixelFormat::DXT2:
    case PixelFormat::DXT3:
        return squish::kDxt3;
    case PixelFormat::DXT4:
    case PixelFormat::DXT5:
        return squish::kDxt5;
    default:
        return 0;
    }
}

// BGRA and RGBA differ by swapping bytes 0 and 2 of every pixel.
void SwapRedBlue(std::vector<uint8_t>& pixels) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        std::swap(pixels[i], pixels[i + 2]);
}

// Blocks handed to a thread at a time: enough to make the handing out
// cheap, few enough that the threads finish together.
constexpr size_t kRangeFitChunk = 256;
constexpr size_t kClusterFitChunk = 16;

// One level's blocks: where they come from and where they go.
class BlockCoder {
public:
    BlockCoder(const Image& source, int format, Image& out)
        : source_(source), format_(format), out_(out), across_((source.width + 3) / 4),
          blockBytes_(format == squish::kDxt1 ? 8 : 16),
          opaque_(source.format == PixelFormat::X8R8G8B8) {}

    size_t Count() const { return size_t(across_) * size_t((source_.height + 3) / 4); }
    size_t BlockBytes() const { return blockBytes_; }
    uint8_t* Block(size_t index) { return out_.pixels.data() + index * blockBytes_; }

    // The block's texels in the RGBA order libsquish reads, and the mask of
    // those inside the picture (a block at the right or bottom edge of a
    // picture whose sides are not multiples of 4 has fewer).
    int Gather(size_t index, uint8_t* rgba) const {
        const int left = int(index % size_t(across_)) * 4, top = int(index / size_t(across_)) * 4;
        int mask = 0;
        for (int y = 0; y < 4 && top + y < source_.height; ++y)
            for (int x = 0; x < 4 && left + x < source_.width; ++x) {
                const uint8_t* p = source_.pixels.data() +
                                   (size_t(top + y) * size_t(source_.width) + size_t(left + x)) * 4;
                uint8_t* t = rgba + (y * 4 + x) * 4;
                t[0] = p[2], t[1] = p[1], t[2] = p[0], t[3] = opaque_ ? 255 : p[3];
                mask |= 1 << (y * 4 + x);
            }
        return mask;
    }

    void Compress(const uint8_t* rgba, int mask, int fit, void* block) const {
        squish::CompressMasked(rgba, mask, block, format_ | fit);
    }

    // The summed squared difference of the colours a block decodes to from
    // those it was made from. Alpha is left out: both fits code it alike.
    // So are the texels DXT1 makes transparent, whose colour is not seen.
    uint32_t ColourError(const uint8_t* rgba, int mask, const void* block) const {
        uint8_t decoded[16 * 4];
        squish::Decompress(decoded, block, format_);
        uint32_t sum = 0;
        for (int i = 0; i < 16; ++i) {
            const uint8_t* s = rgba + i * 4;
            if (!(mask >> i & 1) || (format_ == squish::kDxt1 && s[3] < 128)) continue;
            for (int c = 0; c < 3; ++c) {
                const int d = int(decoded[i * 4 + c]) - int(s[c]);
                sum += uint32_t(d * d);
            }
        }
        return sum;
    }

private:
    const Image& source_;
    const int format_;
    Image& out_;
    const int across_;
    const size_t blockBytes_;
    const bool opaque_;
};

bool Cancelled(const DxtEffort& effort) {
    return effort.cancel && effort.cancel->load(std::memory_order_relaxed);
}

void ClusterFitAll(BlockCoder& coder, const DxtEffort& effort) {
    ParallelFor(coder.Count(), kClusterFitChunk, effort.threads, [&](size_t begin, size_t end) {
        if (Cancelled(effort)) return;
        uint8_t rgba[16 * 4];
        for (size_t i = begin; i < end; ++i)
            coder.Compress(rgba, coder.Gather(i, rgba), squish::kColourClusterFit, coder.Block(i));
    });
}

void RangeFitThenClusterFitWorst(BlockCoder& coder, size_t clusterBlocks, const DxtEffort& effort) {
    const size_t count = coder.Count();
    std::vector<uint32_t> errors(count);
    ParallelFor(count, kRangeFitChunk, effort.threads, [&](size_t begin, size_t end) {
        if (Cancelled(effort)) return;
        uint8_t rgba[16 * 4];
        for (size_t i = begin; i < end; ++i) {
            const int mask = coder.Gather(i, rgba);
            coder.Compress(rgba, mask, squish::kColourRangeFit, coder.Block(i));
            errors[i] = coder.ColourError(rgba, mask, coder.Block(i));
        }
    });
    if (Cancelled(effort)) return;
    // The worst blocks, larger errors first and equal ones by place: the
    // same blocks whatever the threads did.
    std::vector<size_t> worst(count);
    std::iota(worst.begin(), worst.end(), size_t(0));
    const auto worse = [&](size_t a, size_t b) {
        return errors[a] != errors[b] ? errors[a] > errors[b] : a < b;
    };
    std::nth_element(worst.begin(), worst.begin() + long(clusterBlocks), worst.end(), worse);
    worst.resize(clusterBlocks);
    std::sort(worst.begin(), worst.end()); // in picture order, for the caches
    ParallelFor(clusterBlocks, kClusterFitChunk, effort.threads, [&](size_t begin, size_t end) {
        if (Cancelled(effort)) return;
        uint8_t rgba[16 * 4], block[16];
        for (size_t k = begin; k < end; ++k) {
            const size_t i = worst[k];
            const int mask = coder.Gather(i, rgba);
            coder.Compress(rgba, mask, squish::kColourClusterFit, block);
            if (coder.ColourError(rgba, mask, block) < errors[i])
                std::memcpy(coder.Block(i), block, coder.BlockBytes());
        }
    });
}

} // namespace

bool CompressDxt(const Image& source, PixelFormat to, Image& out, std::string* error) {
    return CompressDxt(source, to, out, DxtEffort(), error);
}

bool CompressDxt(const Image& source, PixelFormat to, Image& out, const DxtEffort& effort,
                 std::string* error) {
    const int format = SquishFlags(to);
    if (!format) return ImageFail(error, std::string(FormatName(to)) + " is not a DXT format");
    if (source.format != PixelFormat::A8R8G8B8 && source.format != PixelFormat::X8R8G8B8)
        return ImageFail(error, "DXT blocks are made from 32-bit pictures only");
    if (source.width <= 0 || source.height <= 0 ||
        source.pixels.size() != LevelSize(source.format, source.width, source.height))
        return ImageFail(error, "picture size does not match its pixels");
    Image result = MakeImage(to, source.width, source.height);
    BlockCoder coder(source, format, result);
    if (effort.clusterFitBlocks < 0 || uint64_t(effort.clusterFitBlocks) >= coder.Count())
        ClusterFitAll(coder, effort);
    else
        RangeFitThenClusterFitWorst(coder, size_t(effort.clusterFitBlocks), effort);
    if (Cancelled(effort)) return ImageFail(error, "the compression was stopped");
    out = std::move(result);
    return true;
}

Image DecompressDxt(const Image& source) {
    const int flags = SquishFlags(source.format);
    if (!flags || source.width <= 0 || source.height <= 0 ||
        source.pixels.size() != LevelSize(source.format, source.width, source.height))
        return {};
    Image out = MakeImage(PixelFormat::A8R8G8B8, source.width, source.height);
    // Block by block on this thread: the library's whole-image call hands
    // every picture to a team of worker threads that keep spinning after
    // each one. Textures are many and small, so those threads cost more
    // than they save, and they take the processor from the program's own
    // work wherever it runs at a low priority (as a screensaver does).
    const int blockBytes = (flags & squish::kDxt1) ? 8 : 16;
    const uint8_t* block = source.pixels.data();
    for (int y = 0; y < source.height; y += 4) {
        for (int x = 0; x < source.width; x += 4, block += blockBytes) {
            uint8_t texels[4 * 4 * 4];
            squish::Decompress(texels, block, flags);
            for (int row = 0; row < 4 && y + row < source.height; ++row) {
                const int columns = std::min(4, source.width - x);
                std::memcpy(out.pixels.data() +
                                (size_t(y + row) * size_t(source.width) + size_t(x)) * 4,
                            texels + row * 16, size_t(columns) * 4);
            }
        }
    }
    SwapRedBlue(out.pixels);
    return out;
}

} // namespace platform::image
