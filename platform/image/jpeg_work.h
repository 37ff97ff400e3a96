// The work a JPEG's scans ask of its decoder, and the bound on it. Each
// scan passes over every block of the components it covers, so a few
// bytes of scans that say little can make the decoder pass over a large
// picture's blocks hundreds of times; an arithmetic-coded scan can even
// make it decode every coefficient of every block from data that has
// ended. The work is counted in steps: a block a scan covers costs the
// coefficients of the scan's band (all 64 in a sequential scan), and
// kJpegBlockSteps more for the block itself.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform::image {

inline constexpr uint64_t kJpegBlockSteps = 16;

// The most steps a Huffman-coded picture may take: a 16384 x 16384 4:2:0
// baseline picture takes 503 million, an 8000 x 8000 progressive one
// about 300 million. A step of Huffman decoding costs a few nanoseconds
// at most, so no picture costs more than a few seconds of one core.
inline constexpr uint64_t kMaxJpegSteps = uint64_t(1) << 29;
// An arithmetic-coded step may decode a coefficient of 15 bits from
// data that costs next to nothing, some 25 times the dearest Huffman
// step: such a picture may take this many (a 2896 x 2896 4:2:0 baseline
// picture, or a progressive one of about 1800 x 1800).
inline constexpr uint64_t kMaxArithmeticJpegSteps = kMaxJpegSteps / 32;
// Real encoders write a dozen scans or so; a scan costs its own setting up
// however small the picture.
inline constexpr uint64_t kMaxJpegScans = 1000;

// The blocks of a component sampled h x v (of the picture's largest
// sampling factors maxH x maxV) in a picture of width x height, rounded up
// to whole units of its sampling factors as the decoder keeps them.
uint64_t JpegComponentBlocks(uint64_t width, uint64_t height, int h, int v, int maxH, int maxV);

// The steps of a scan over `blocks` blocks of a band from coefficient `ss`
// to `se`; a sequential scan decodes all 64 whatever it says.
uint64_t JpegScanSteps(uint64_t blocks, bool progressive, int ss, int se);

// What a JPEG's scans ask of the decoder, as far as its markers were read.
struct JpegWork {
    int width = 0;
    int height = 0;
    bool arithmetic = false;
    uint64_t scans = 0;
    uint64_t steps = 0;
    // Every component's blocks, as the frame header gives them; 0 when not
    // known. An ordinary JPEG of the picture (one Huffman-coded scan) would
    // take this many blocks' sequential steps.
    uint64_t blocks = 0;
};

// Walks the markers of the file (skipping the coded data of each scan as
// the decoder does) and adds up its scans' steps. It stops at the end of
// the picture, and where it meets what it does not know: the decoder may
// then see more scans than counted here, and it counts them itself.
JpegWork MeasureJpegWork(std::span<const uint8_t> bytes);

// Whether that work is within the bounds; false with the reason, in a
// picture maker's words: the picture's size and scans, that decoding it
// would take too long, and that saved again as an ordinary JPEG (of fewer
// pixels, where an ordinary one of its size would take too long too) it is
// read. The reason says "or more" when `partial` (the decoder's count of
// the scans it has met so far).
bool JpegWorkAllowed(const JpegWork& work, bool partial, std::string* error);

} // namespace platform::image
