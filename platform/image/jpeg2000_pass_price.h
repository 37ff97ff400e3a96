// What the coding passes a JPEG-2000 packet header gives a code block cost
// its decoder, and what a real picture may ask of it.
//
// The decoder runs every pass a packet header gives a code block over every
// sample of the block, whatever data comes with it, up to 30 bit-planes of
// the block (a region of interest's shift among them). The unit of work is
// one sample of a pass over a 64 x 64 block: a few nanoseconds, whether the
// pass decodes a lossless picture of noise, a grainy photograph or random
// bytes. A smaller block costs more a sample, its rows and columns each
// adding the work of a sample at its edges: 16 x 16 a tenth more, 4 x 4
// half as much again. Some code-block switches (contexts reset at every
// pass, vertically causal contexts, predictable termination, segmentation
// symbols) cost random data in small blocks a tenth more; under bypass, the
// significance and refinement passes after a block's first ten read raw
// bits at half the price; a high-throughput block decodes all its
// bit-planes in one pass.
//
// A real source of a component of P bits codes its samples in at most some
// 3 x P passes on the whole: a lossless picture of noise in 64 x 64 code
// blocks, the dearest there is, takes 3 x P; a photograph, grainy or not,
// fewer. So a picture may ask 3 x P + 1 a sample. A region of interest
// buys nothing: its shift takes the place of bit-planes the block then does
// not have, and a real encoder's region costs what the plain picture does.
// Then the dearest sources of random data cost their decoder no more than
// a lossless picture of noise of their size does.
#pragma once

#include <cstdint>

namespace platform::image {

// How many of `passes` further passes, after a block's `earlier`, its
// decoder runs.
uint64_t Jpeg2000PassesRun(uint32_t earlier, uint32_t passes);

// What `passes` further passes over a code block of width x height cost,
// under the code-block switches `blockStyle`, after the block's `earlier`
// passes.
uint64_t Jpeg2000PassWork(uint32_t width, uint32_t height, uint8_t blockStyle, uint32_t earlier,
                          uint32_t passes);

// The most work `samples` samples of `precision` bits may ask.
uint64_t Jpeg2000PictureWork(uint64_t samples, uint32_t precision);

// What any picture may ask beyond its samples' share: a small one is not
// worth weighing.
inline constexpr uint64_t kFreeJpeg2000PictureWork = uint64_t(1) << 24;

} // namespace platform::image
