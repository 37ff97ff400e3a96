// What the readers of a JPEG-2000 code stream's headers share, ahead of the
// decoder: the markers they step by, and the size marker's grid of tiles
// and components.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace platform::image::jpeg2000 {

inline constexpr uint32_t kSot = 0xFF90, kSod = 0xFF93, kEoc = 0xFFD9;
inline constexpr uint32_t kCod = 0xFF52, kCoc = 0xFF53, kQcd = 0xFF5C, kQcc = 0xFF5D;
inline constexpr uint32_t kSiz = 0xFF51, kPoc = 0xFF5F, kRgn = 0xFF5E, kPpm = 0xFF60, kPpt = 0xFF61;
inline constexpr uint32_t kCap = 0xFF50;
// The stream's start and the size marker up to its components.
inline constexpr size_t kSizFixed = 4 + 38;
// The size marker's check lets no more through.
inline constexpr uint32_t kMaxComponents = 4;

uint32_t BigEndian(std::span<const uint8_t> bytes, size_t at, int width);

// Divisions on the reference grid, rounded as the decoder rounds them.
inline int64_t CeilDivPow2(int64_t a, uint32_t e) {
    return (a + (int64_t(1) << e) - 1) >> e;
}
inline int64_t FloorDivPow2(int64_t a, uint32_t e) {
    return a >> e;
}
inline uint32_t CeilDiv(uint32_t a, uint32_t d) {
    return uint32_t((uint64_t(a) + d - 1) / d);
}

// The times the decoder halves a picture whose reference grid spans
// left..right and top..bottom, so that it keeps within the pixel bound
// (image.h): as few as it takes.
uint32_t DecodedReduction(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);

// The reference grid, its tiles and the components' sampling steps.
struct Grid {
    uint32_t right = 0, bottom = 0, left = 0, top = 0;
    uint32_t tileWidth = 0, tileHeight = 0, tileLeft = 0, tileTop = 0;
    uint32_t tilesAcross = 0, tilesDown = 0;
    uint32_t components = 0;
    uint32_t dx[kMaxComponents] = {}, dy[kMaxComponents] = {};
    uint32_t precision[kMaxComponents] = {}; // bits

    // The samples of component c over the whole picture.
    uint64_t Samples(uint32_t c) const;

    uint64_t Tiles() const { return uint64_t(tilesAcross) * tilesDown; }
};

// The grid of the stream's size marker; false when it cannot be one.
bool ReadGrid(std::span<const uint8_t> stream, Grid& grid);

// The marker segments the decoder knows (their length steps over them) and
// where it takes each: in the main header, in a tile-part's header, or in
// neither (SIZ is read once, first; SOP only inside a tile's data).
bool IsKnownMarker(uint32_t marker);
bool IsMainHeaderMarker(uint32_t marker);
bool IsTilePartHeaderMarker(uint32_t marker);

// Steps over the marker segments of a header from `at` up to the marker
// `stop` (SOT after the main header, SOD after a tile-part's), handing each
// segment (its marker, where it starts and where it ends) to `read`, which
// answers false when it cannot be used. Returns where `stop` is, 0 when the
// header cannot be followed.
// The steps are the decoder's own. In the main header a marker it does not
// know is not stepped over by a length: the decoder reads on, two bytes at a
// time, to the next marker it knows, which must belong there, and goes on
// from that. In a tile-part's header a marker it
// does not know, like any marker that does not belong there, ends the
// reading.
size_t ReadHeaderSegments(std::span<const uint8_t> stream, size_t at, uint32_t stop,
                          const std::function<bool(uint32_t marker, size_t at, size_t end)>& read);

} // namespace platform::image::jpeg2000
