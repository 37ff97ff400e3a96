// What the coding passes a JPEG-2000 packet header gives a code block cost
// its decoder, and what a real picture may ask of it.
//
// The decoder runs every pass a packet header gives a code block over every
// sample of the block, whatever data comes with it. The unit of work is one
// sample of a pass over a 64 x 64 block. A pass over any other size of
// block costs more a sample: the decoder takes a general path for it, and
// the rows and columns at its edges cost as much as its inside, which
// matters more the smaller the block (4 x 4: more than twice as much). Some
// code-block switches (contexts reset at every pass, vertically causal
// contexts, predictable termination, segmentation symbols) make a pass
// dearer, over a large picture's many blocks by up to a third;
// under bypass, the significance and refinement passes after a block's
// first ten read raw bits at half the price; a high-throughput block
// decodes all its bit-planes in one pass.
//
// A real source of a component of P bits codes its samples in at most some
// 3 x P passes on the whole (a lossless picture of noise, the dearest there
// is; a photograph far fewer), and in a region of interest shifted up S
// bit-planes 3 x S more; so a picture may ask 3 x (P + S) + 1 a sample,
// what a lossless picture of noise of its size asks in 64 x 64 code
// blocks. Then the dearest source of random data costs its decoder about
// what a real lossless photograph of its size does.
#pragma once

#include <cstdint>

namespace platform::image {

// What `passes` further passes over a code block of width x height cost,
// under the code-block switches `blockStyle`, after the block's `earlier`
// passes.
uint64_t Jpeg2000PassWork(uint32_t width, uint32_t height, uint8_t blockStyle, uint32_t earlier,
                          uint32_t passes);

// The most work `samples` samples of `precision` bits, shifted up
// `roiShift` bit-planes in a region of interest, may ask.
uint64_t Jpeg2000PictureWork(uint64_t samples, uint32_t precision, uint32_t roiShift);

// What any picture may ask beyond its samples' share: a small one is not
// worth weighing.
inline constexpr uint64_t kFreeJpeg2000PictureWork = uint64_t(1) << 24;

} // namespace platform::image
