// Prices of JPEG-2000 coding passes, measured with the decoder on one core
// over real pictures (lossless noise, grainy photographs) and over random
// data, in code blocks of every size from 4 x 4 to 64 x 64 and under every
// code-block switch: a pass is priced at the dearest of them.
#include "platform/image/jpeg2000_pass_price.h"

#include <algorithm>

namespace platform::image {

namespace {

// Prices are kept in 64ths of the unit.
constexpr uint64_t kWhole = 64;
// Contexts reset at every pass, vertically causal contexts, predictable
// termination, segmentation symbols.
constexpr uint8_t kDearerSwitches = 0x02 | 0x08 | 0x10 | 0x20;
constexpr uint8_t kBypass = 0x01, kHighThroughput = 0x40;
// Under bypass, passes from the eleventh on go significance, refinement
// (both raw), cleanup.
constexpr uint32_t kCodedBeforeBypass = 10;
// The decoder takes at most 30 bit-planes of a block, a region of
// interest's shift among them: one cleanup pass, then three passes a
// bit-plane. It never runs a pass given beyond those.
constexpr uint32_t kMostPassesRun = 3 * 30 - 2;

// The price of one sample of a pass over a block of width x height: a
// block's rows and columns each add the work of a sample's pass at its
// edges, which tells on the small ones (4 x 4: half as much again as
// 64 x 64). Random data under the dearer switches costs small blocks a
// tenth more; real pictures pay nothing for them.
uint64_t SamplePrice(uint32_t width, uint32_t height, uint8_t blockStyle) {
    if (blockStyle & kHighThroughput) return 4 * kWhole;
    uint64_t price = 62 + 64 / std::max<uint32_t>(width, 1) + 64 / std::max<uint32_t>(height, 1);
    if (blockStyle & kDearerSwitches) price += 6;
    return price;
}

} // namespace

uint64_t Jpeg2000PassesRun(uint32_t earlier, uint32_t passes) {
    return std::min<uint64_t>(uint64_t(earlier) + passes, kMostPassesRun) -
           std::min(earlier, kMostPassesRun);
}

uint64_t Jpeg2000PassWork(uint32_t width, uint32_t height, uint8_t blockStyle, uint32_t earlier,
                          uint32_t passes) {
    const uint64_t first = std::min(earlier, kMostPassesRun);
    const uint64_t last = first + Jpeg2000PassesRun(earlier, passes);
    // Passes counted in halves, so that a raw one counts one half.
    uint64_t halves = 2 * (last - first);
    if ((blockStyle & kBypass) && !(blockStyle & kHighThroughput)) {
        for (uint64_t i = first; i < last; ++i)
            if (i >= kCodedBeforeBypass && (i - kCodedBeforeBypass) % 3 != 2) --halves;
    }
    const uint64_t samples = uint64_t(width) * height;
    return (halves * samples * SamplePrice(width, height, blockStyle) + 2 * kWhole - 1) /
           (2 * kWhole);
}

uint64_t Jpeg2000PictureWork(uint64_t samples, uint32_t precision) {
    return samples * (3 * uint64_t(precision) + 1);
}

} // namespace platform::image
