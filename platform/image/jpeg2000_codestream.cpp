// The size marker and the header segments of a JPEG-2000 code stream, read
// for its header readers.
#include "platform/image/jpeg2000_codestream.h"

#include "platform/image/image.h"

#include <algorithm>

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

uint32_t DecodedReduction(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
    uint32_t factor = 0;
    while (factor < 31 && !WithinPixelBound(CeilDivPow2(right, factor) - CeilDivPow2(left, factor),
                                            CeilDivPow2(bottom, factor) - CeilDivPow2(top, factor)))
        ++factor;
    return factor;
}

namespace {

constexpr uint32_t kTlm = 0xFF55, kPlm = 0xFF57, kPlt = 0xFF58, kCrg = 0xFF63, kCom = 0xFF64;
constexpr uint32_t kCpf = 0xFF59, kMct = 0xFF74, kMcc = 0xFF75, kMco = 0xFF77;
constexpr uint32_t kCbd = 0xFF78, kSopMarker = 0xFF91;

// Markers either header takes, those only the main header takes, and those
// only a tile-part's header takes.
constexpr uint32_t kEitherHeader[] = {kCod, kCoc, kRgn, kQcd, kQcc, kPoc, kCom, kMct, kMcc, kMco};
constexpr uint32_t kMainHeaderOnly[] = {kTlm, kPlm, kPpm, kCrg, kCbd, kCap, kCpf};
constexpr uint32_t kTilePartHeaderOnly[] = {kPlt, kPpt};

bool In(std::span<const uint32_t> markers, uint32_t marker) {
    return std::find(markers.begin(), markers.end(), marker) != markers.end();
}

} // namespace

bool IsMainHeaderMarker(uint32_t m) {
    return In(kEitherHeader, m) || In(kMainHeaderOnly, m);
}

bool IsTilePartHeaderMarker(uint32_t m) {
    return In(kEitherHeader, m) || In(kTilePartHeaderOnly, m);
}

bool IsKnownMarker(uint32_t m) {
    return m == kSot || m == kSiz || m == kSopMarker || IsMainHeaderMarker(m) ||
           IsTilePartHeaderMarker(m);
}

size_t ReadHeaderSegments(std::span<const uint8_t> s, size_t at, uint32_t stop,
                          const std::function<bool(uint32_t marker, size_t at, size_t end)>& read) {
    const bool main = stop == kSot;
    while (s.size() >= at + 2) {
        uint32_t marker = BigEndian(s, at, 2);
        if (marker == stop) return at;
        if (main && !IsKnownMarker(marker)) {
            if (marker < 0xFF00) return 0;
            // Read on to the next marker the decoder knows.
            size_t next = at + 2;
            while (s.size() >= next + 2 &&
                   (BigEndian(s, next, 2) < 0xFF00 || !IsKnownMarker(BigEndian(s, next, 2))))
                next += 2;
            if (s.size() < next + 2) return 0;
            at = next;
            marker = BigEndian(s, at, 2);
            if (marker == stop) return at;
        }
        if (!(main ? IsMainHeaderMarker(marker) : IsTilePartHeaderMarker(marker))) return 0;
        if (s.size() < at + 4) return 0;
        const size_t end = at + 2 + BigEndian(s, at + 2, 2);
        if (end < at + 4 || end > s.size() || !read(marker, at, end)) return 0;
        at = end;
    }
    return 0;
}

} // namespace platform::image::jpeg2000
