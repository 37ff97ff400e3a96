// What a JP2 file's header boxes make of its code stream's components. A
// palette ("pclr") with a component mapping ("cmap") makes the decoder turn
// the mapped components into as many as the palette has columns, up to 255
// planes of the picture's full size, after it has decoded them and before
// we see a plane: so the boxes are read first, as the decoder reads them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform::image::jpeg2000 {

// The header of the box at `at` of `bytes`: its type, the header's own
// size (8, or 16 with a 64-bit length), and the box's whole length, which a
// length of 0 ("to the end", `toEnd`) makes all that remains. False when
// the header is cut short or the box runs past the end (or is shorter than
// its header).
struct BoxHeader {
    uint32_t type = 0;
    size_t size = 8;
    uint64_t length = 0;
    bool toEnd = false;
};
bool ReadBoxHeader(std::span<const uint8_t> bytes, size_t at, BoxHeader& out);

inline constexpr uint32_t kJp2CodeStreamBox = 0x6A703263; // "jp2c"

struct Jp2Palette {
    bool applied = false;       // a palette and a component mapping, which the decoder applies
    uint32_t channels = 0;      // the components it then makes
    uint32_t precision = 0;     // the most bits of any of them
    uint32_t mostComponent = 0; // the highest code-stream component the mapping names
};

// Reads the boxes of a JP2 file ahead of its code stream box as the decoder
// reads them: its header box's boxes, and those of a header box's kinds
// that follow the header box. False with the reason when the decoder would
// not get through them.
bool ReadJp2Palette(std::span<const uint8_t> file, Jp2Palette& out, std::string& why);

} // namespace platform::image::jpeg2000
