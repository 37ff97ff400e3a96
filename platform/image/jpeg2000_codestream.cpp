// The size marker and the header segments of a JPEG-2000 code stream, read
// for its header readers.
#include "platform/image/jpeg2000_codestream.h"

namespace platform::image::jpeg2000 {

uint32_t BigEndian(std::span<const uint8_t> bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value = value << 8 | bytes[at + size_t(i)];
    return value;
}

bool ReadGrid(std::span<const uint8_t> s, Grid& g) {
    if (s.size() < kSizFixed) return false;
    g.right = BigEndian(s, 8, 4), g.bottom = BigEndian(s, 12, 4);
    g.left = BigEndian(s, 16, 4), g.top = BigEndian(s, 20, 4);
    g.tileWidth = BigEndian(s, 24, 4), g.tileHeight = BigEndian(s, 28, 4);
    g.tileLeft = BigEndian(s, 32, 4), g.tileTop = BigEndian(s, 36, 4);
    g.components = BigEndian(s, 40, 2);
    if (g.components < 1 || g.components > kMaxComponents || g.tileWidth == 0 ||
        g.tileHeight == 0 || g.right <= g.tileLeft || g.bottom <= g.tileTop ||
        s.size() < kSizFixed + 3 * size_t(g.components))
        return false;
    g.tilesAcross = uint32_t((uint64_t(g.right - g.tileLeft) + g.tileWidth - 1) / g.tileWidth);
    g.tilesDown = uint32_t((uint64_t(g.bottom - g.tileTop) + g.tileHeight - 1) / g.tileHeight);
    for (uint32_t c = 0; c < g.components; ++c) {
        g.dx[c] = s[kSizFixed + 3 * size_t(c) + 1];
        g.dy[c] = s[kSizFixed + 3 * size_t(c) + 2];
        g.precision[c] = (s[kSizFixed + 3 * size_t(c)] & 0x7Fu) + 1;
        if (g.dx[c] == 0 || g.dy[c] == 0) return false;
    }
    return true;
}

uint64_t Grid::Samples(uint32_t c) const {
    const auto along = [](uint32_t from, uint32_t to, uint32_t step) {
        const uint64_t first = (uint64_t(from) + step - 1) / step;
        const uint64_t last = (uint64_t(to) + step - 1) / step;
        return last > first ? last - first : 0;
    };
    return along(left, right, dx[c]) * along(top, bottom, dy[c]);
}

size_t ReadHeaderSegments(std::span<const uint8_t> s, size_t at, uint32_t stop,
                          const std::function<bool(uint32_t marker, size_t at, size_t end)>& read) {
    while (s.size() >= at + 2) {
        const uint32_t marker = BigEndian(s, at, 2);
        if (marker == stop) return at;
        if (s.size() < at + 4 || (marker >> 8) != 0xFF) return 0;
        const size_t end = at + 2 + BigEndian(s, at + 2, 2);
        if (end < at + 4 || end > s.size() || !read(marker, at, end)) return 0;
        at = end;
    }
    return 0;
}

} // namespace platform::image::jpeg2000
