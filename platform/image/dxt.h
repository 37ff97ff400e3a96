// DXT (S3TC) block compression and decompression through libsquish.
#pragma once

#include "platform/image/image.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace platform::image {

// How much work the blocks of one picture get. libsquish's cluster fit
// finds each block's colours most closely but takes some thirty times as
// long as its range fit; a 4096 x 4096 picture's mip chain has 1.4 million
// blocks, and the cluster fit would keep its first load waiting for a
// minute of processor time. So a picture of more blocks than
// `clusterFitBlocks` has every block range-fitted first, and the cluster
// fit goes to the blocks whose colours the range fit matched worst, as many
// as `clusterFitBlocks`; each of those keeps whichever fit came closer.
// Every block of a smaller picture is cluster-fitted, as always. The blocks
// are shared among `threads` threads (0: every processor this process may
// use); the bytes made are the same whatever their number. Once `cancel`
// is set (from another thread) they stop after the blocks in hand and the
// compression fails.
struct DxtEffort {
    int64_t clusterFitBlocks = 16384; // a 512 x 512 picture's; below 0: all
    int threads = 0;
    const std::atomic<bool>* cancel = nullptr;
};

// An A8R8G8B8 or X8R8G8B8 picture as DXT1 to DXT5 (DXT2 and DXT4 are made as
// DXT3 and DXT5 blocks). Sides need not be multiples of 4. An X8R8G8B8
// source, having no alpha, never gives transparent DXT1 blocks.
bool CompressDxt(const Image& source, PixelFormat to, Image& out, std::string* error = nullptr);
bool CompressDxt(const Image& source, PixelFormat to, Image& out, const DxtEffort& effort,
                 std::string* error = nullptr);

// DXT blocks back to A8R8G8B8; an empty image when the blocks do not match
// the size.
Image DecompressDxt(const Image& source);

} // namespace platform::image
