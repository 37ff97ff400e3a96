// The work a JPEG-2000 code stream's headers ask of its decoder, and the
// bound on it. The decoder sets up every code block and precinct of a tile
// before it reads any data (some four hundred bytes each), and reads each
// packet header by walking every code block of its precinct, layer after
// layer: a hundred bytes naming 4 x 4 code blocks over 8192 x 8192 pixels
// cost 1.8 GB, and with a hundred layers some seven hundred bytes cost
// seventeen seconds. The coding styles (COD and COC markers, of the main
// header and of every tile-part header) tell both before decoding. To
// find its packets the decoder walks the loops of its progression order and
// changes, also where they find nothing (jpeg2000_walk.h): those are
// counted from the headers too.
// Then the code blocks' decoding: every coding pass a packet header gives a
// code block costs the block's samples, whatever data comes with it, so
// that work (priced as jpeg2000_pass_price.h says) is weighed against the
// bytes that carry it and against what a real picture of the same size and
// depth asks (jpeg2000_packets.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform::image {

// The most code blocks and precincts a picture may have, in all its tiles
// and components. Encoders' pictures of small code blocks at the largest
// size come near it: 4096 x 4096 RGBA has 1,048,600 in code blocks of 8 x 8,
// 1,441,792 in code blocks of 16 x 16 in precincts of 32 x 32 (opj_compress
// halves the precincts at each lower resolution, down to 1 x 1), 2,031,616
// in code blocks of 8 x 8 in such precincts (64 x 64, the usual size, has
// 16,408). The decoder sets up each of them, whatever the data, some 400
// bytes of its address space each at the dearest: a source of nothing but
// headers at the bound takes its decoder some 1.2 GB (4096 x 4096 RGBA of
// 8 x 8 blocks in such precincts, 97% of the bound: 1.11 GB), within its
// limit of 2 GB (texture_decoder.h).
inline constexpr uint64_t kMaxJpeg2000Blocks = uint64_t(1) << 21;
// The most steps its packet headers may take, a step being one code block
// of one layer: a picture of 2^19 code blocks with 32 layers, or at the
// bound above with 8. Some forty nanoseconds a step at most, under a second.
inline constexpr uint64_t kMaxJpeg2000Steps = uint64_t(1) << 24;

// The most steps the walk to a picture's packets may take
// (jpeg2000_walk.h): every turn of the loops over its tiles' progression
// changes, layers, resolutions, components, positions and precincts, and
// its tests for a precinct at a position and its packets, weighed by what
// they cost. A step costs the packet reader and the decoder together some
// three nanoseconds on one core: the walks the bound lets through convert
// in half a second or so. Pictures as encoders arrange them take far
// fewer: up to 4096 x 4096, in any progression, with tiles, progression
// changes, twenty layers and precincts down to 64 x 64, under nine
// million, most under a million. A kilobyte naming 65,535 layers and 255
// resolutions in 31 progression changes over 64 tiles asks some five
// hundred times the bound.
inline constexpr uint64_t kMaxJpeg2000WalkSteps = uint64_t(1) << 27;

// The decoding work (coding passes over the samples of their code blocks,
// priced) any picture may ask, and what each byte of its code-block data
// may add.
// Real pictures ask some 30 (lossless) to a few hundred (lossy) a byte:
// passes that hold little data are those of nearly empty code blocks,
// which real encoders leave out. A pass over empty data costs the decoder
// some two nanoseconds a sample on one core.
inline constexpr uint64_t kFreeJpeg2000PassWork = uint64_t(1) << 28;
inline constexpr uint64_t kJpeg2000PassWorkPerByte = 4096;

// The work a picture with that many bytes of code-block data may ask.
constexpr uint64_t Jpeg2000PassBudget(uint64_t dataBytes) {
    return kFreeJpeg2000PassWork + dataBytes * kJpeg2000PassWorkPerByte;
}

struct Jpeg2000Work {
    uint64_t blocks = 0;  // code blocks and precincts
    uint64_t steps = 0;   // code blocks times the layers of their tiles
    bool partial = false; // counting stopped once beyond kMaxJpeg2000Blocks
};

// Counts the work of a code stream whose size marker has passed its checks
// (the tiles it states fit the stream); false with the reason when the
// headers cannot be followed to the first tile's data and the last
// tile-part's start.
bool MeasureJpeg2000Work(std::span<const uint8_t> codeStream, Jpeg2000Work& out,
                         std::string* error = nullptr);

struct Jpeg2000Passes;

// MeasureJpeg2000Work and the bounds above, MeasureJpeg2000Walk and its
// bound, then MeasureJpeg2000Passes, its budget and what a real picture of
// its size and depth asks; false with the reason. The passes measured go
// to `passes` when given.
bool CheckJpeg2000Work(std::span<const uint8_t> codeStream, std::string* error = nullptr,
                       Jpeg2000Passes* passes = nullptr);

} // namespace platform::image
