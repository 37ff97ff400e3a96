// Prices of JPEG-2000 coding passes, measured with the decoder on one core
// over code blocks of every size from 4 x 4 to 64 x 64 and under every
// code-block switch, given random data: what makes a pass dearest.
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

// The price of one sample of a pass over a block of width x height.
uint64_t SamplePrice(uint32_t width, uint32_t height, uint8_t blockStyle) {
    if (blockStyle & kHighThroughput) return 4 * kWhole;
    uint64_t price = kWhole;
    // Any other size of block takes the general path, a third dearer, and
    // each of its sides adds 160 / side 64ths of the unit.
    if (width != 64 || height != 64)
        price = 88 + 160 / std::max<uint32_t>(width, 1) + 160 / std::max<uint32_t>(height, 1);
    if (blockStyle & kDearerSwitches) price += 20;
    return price;
}

} // namespace

uint64_t Jpeg2000PassWork(uint32_t width, uint32_t height, uint8_t blockStyle, uint32_t earlier,
                          uint32_t passes) {
    // Passes counted in halves, so that a raw one counts one half.
    uint64_t halves = 2 * uint64_t(passes);
    if ((blockStyle & kBypass) && !(blockStyle & kHighThroughput)) {
        for (uint64_t i = earlier; i < uint64_t(earlier) + passes; ++i)
            if (i >= kCodedBeforeBypass && (i - kCodedBeforeBypass) % 3 != 2) --halves;
    }
    const uint64_t samples = uint64_t(width) * height;
    return (halves * samples * SamplePrice(width, height, blockStyle) + 2 * kWhole - 1) /
           (2 * kWhole);
}

uint64_t Jpeg2000PictureWork(uint64_t samples, uint32_t precision, uint32_t roiShift) {
    return samples * (3 * (uint64_t(precision) + roiShift) + 1);
}

} // namespace platform::image
