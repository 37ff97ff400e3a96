// The coding passes a JPEG-2000 code stream's packet headers give its code
// blocks, and the bytes of data they come with. The decoder runs every pass
// a packet header gives a code block over each of the block's samples,
// whatever data came with it: one byte can carry a code block's eighty-five
// passes over 4096 samples. The number is only in the packet headers (up to
// 164 passes at each inclusion of a block), so they are read here as the
// decoder reads them (tag trees, pass counts, length indicators and
// segments, in the progression order and its changes, with packed headers
// and SOP and EPH markers), without decoding a coefficient.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform::image {

struct Jpeg2000Passes {
    // The coding passes the decoder runs over the samples of their code
    // blocks, in every resolution it decodes, each priced as
    // jpeg2000_pass_price.h says: what its block decoding costs.
    uint64_t work = 0;
    // The same passes unpriced: passes times the samples they run over.
    uint64_t samplePasses = 0;
    // The bytes of code-block data the packets carry.
    uint64_t dataBytes = 0;
    // The most work a real source of the picture asks, from its size as
    // decoded and its components' bits.
    uint64_t pictureWork = 0;
    // The code blocks the decoder decodes that are smaller than 8 x 8, or
    // whose passes (none, for a block never included) cost less than four
    // over a block of 8 x 8: to a pool of threads each is a job that costs
    // more to hand over than to do.
    uint64_t cheapBlocks = 0;
};

inline constexpr uint64_t kCheapJpeg2000BlockSamples = 64;
inline constexpr uint64_t kCheapJpeg2000BlockWork = 256;

// Reads the packet headers of a code stream whose size marker has passed
// its checks and whose code blocks jpeg2000_work.h has bounded; the walk to
// them is counted first, and one beyond its bound is not walked. False with
// the reason when they cannot be followed as the decoder follows them (a
// damaged stream, which the decoder refuses as well, or one arranged in a
// way this reader does not take: those are refused, never guessed at).
bool MeasureJpeg2000Passes(std::span<const uint8_t> codeStream, Jpeg2000Passes& out,
                           std::string* error = nullptr);

} // namespace platform::image
