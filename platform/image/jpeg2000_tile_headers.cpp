// Reading a JPEG-2000 code stream's main and tile-part headers into each
// tile's coding parameters, as the decoder applies them.
#include "platform/image/jpeg2000_tile_headers.h"

#include <algorithm>

namespace platform::image::jpeg2000 {

namespace {

// A code-block style mixing high-throughput and other code blocks, which
// this reader does not take.
constexpr uint8_t kMixed = 0x80;

// SPcod or SPcoc from `at` to `end`, which must end it.
bool ReadStyle(std::span<const uint8_t> s, size_t at, size_t end, bool precincts,
               ComponentStyle& out) {
    if (end < at + 5) return false;
    ComponentStyle style;
    style.resolutions = s[at] + 1u;
    style.blockWidth = s[at + 1] + 2u;
    style.blockHeight = s[at + 2] + 2u;
    style.blockStyle = s[at + 3];
    style.wavelet = s[at + 4];
    if (style.resolutions > kMaxResolutions || style.blockWidth > 10 || style.blockHeight > 10 ||
        style.blockWidth + style.blockHeight > 12 || (style.blockStyle & kMixed) ||
        style.wavelet > 1)
        return false;
    if (end != at + 5 + (precincts ? style.resolutions : 0)) return false;
    style.precincts = precincts;
    for (uint32_t r = 0; r < style.resolutions; ++r) {
        const uint8_t sizes = precincts ? s[at + 5 + r] : 0xFF;
        style.precinctWidth[r] = sizes & 15;
        style.precinctHeight[r] = sizes >> 4;
        if (r > 0 && (style.precinctWidth[r] == 0 || style.precinctHeight[r] == 0)) return false;
    }
    out = style;
    return true;
}

// One marker segment of a main or tile-part header, from its marker at `at`
// to `end`: coding styles and progression changes go to `coding`, packed
// packet headers to `packed` (by their index).
bool ReadMarker(std::span<const uint8_t> s, size_t at, size_t end, uint32_t marker,
                uint32_t components, Coding& coding, PackedHeaders& packed) {
    const size_t body = at + 4;
    if (marker == kCod) {
        if (end < body + 5) return false;
        const uint8_t style = s[body];
        if ((style & ~(kPrecincts | kSopMarkers | kEphMarkers)) || s[body + 1] > kCprl ||
            s[body + 4] > 1)
            return false;
        ComponentStyle all;
        if (!ReadStyle(s, body + 5, end, (style & kPrecincts) != 0, all)) return false;
        if (BigEndian(s, body + 2, 2) == 0) return false;
        // It replaces every component's style, those said before it too.
        coding.set = true;
        coding.style = style;
        coding.order = s[body + 1];
        coding.layers = BigEndian(s, body + 2, 2);
        coding.colourTransform = s[body + 4];
        for (uint32_t c = 0; c < components; ++c)
            coding.component[c] = all;
        coding.highThroughputAsked |= (all.blockStyle & kHighThroughputBlocks) != 0;
        return true;
    }
    if (marker == kCoc) {
        if (end < body + 2 || s[body] >= components) return false;
        ComponentStyle& style = coding.component[s[body]];
        if (!ReadStyle(s, body + 2, end, (s[body + 1] & kPrecincts) != 0, style)) return false;
        coding.highThroughputAsked |= (style.blockStyle & kHighThroughputBlocks) != 0;
        return true;
    }
    if (marker == kCap) {
        // Pcap: a bit for each part of the standard whose capabilities the
        // stream uses, the first part's the highest; high-throughput code
        // blocks are the fifteenth's.
        constexpr uint32_t kHighThroughputPart = uint32_t(1) << (32 - 15);
        if (end < body + 4) return false;
        coding.highThroughputDeclared = (BigEndian(s, body, 4) & kHighThroughputPart) != 0;
        return true;
    }
    if (marker == kPoc) {
        constexpr size_t kEntry = 7;
        if (end == body || (end - body) % kEntry != 0) return false;
        for (size_t e = body; e < end; e += kEntry) {
            Progression change;
            change.res0 = s[e];
            change.comp0 = s[e + 1];
            change.layers = std::min(BigEndian(s, e + 2, 2), coding.layers);
            change.res1 = s[e + 4];
            change.comp1 = std::min<uint32_t>(s[e + 5], components);
            change.order = s[e + 6];
            coding.changes.push_back(change);
        }
        return coding.changes.size() < 32;
    }
    if (marker == kRgn) {
        // Crgn (one byte for fewer than 257 components), Srgn (0: the only
        // style), SPrgn.
        if (end != body + 3 || s[body] >= components || s[body + 1] != 0) return false;
        coding.roiShift[s[body]] = s[body + 2];
        return true;
    }
    if (marker == kPpm || marker == kPpt) {
        if (end < body + 2 || packed.count(s[body])) return false;
        packed[s[body]] = s.subspan(body + 1, end - body - 1);
    }
    if (marker == kQcd) coding.quantised = true;
    return true;
}

// The markers of a header from `at` up to the marker `stop`. Returns where
// `stop` is, 0 when the header cannot be followed.
size_t ReadHeader(std::span<const uint8_t> s, size_t at, uint32_t stop, uint32_t components,
                  Coding& coding, PackedHeaders& packed, std::vector<Segment>* segments = nullptr) {
    return ReadHeaderSegments(s, at, stop, [&](uint32_t marker, size_t start, size_t end) {
        if (segments) segments->push_back({marker, start, end});
        return ReadMarker(s, start, end, marker, components, coding, packed);
    });
}

} // namespace

bool ReadMainHeader(std::span<const uint8_t> s, Grid& grid, Coding& coding, PackedHeaders& packed,
                    size_t& sot, std::vector<Segment>* segments) {
    if (!ReadGrid(s, grid)) return false;
    sot = ReadHeader(s, 4 + BigEndian(s, 4, 2), kSot, grid.components, coding, packed, segments);
    // The decoder wants a coding style and a quantisation for every picture.
    return sot != 0 && coding.set && coding.quantised;
}

bool ReadTileHeaders(std::span<const uint8_t> s, TileHeaders& out, std::string& why) {
    TileHeaders headers;
    const Grid& grid = headers.grid;
    size_t at = 0;
    if (!ReadGrid(s, headers.grid)) return why = "its size marker is damaged", false;
    if (!ReadMainHeader(s, headers.grid, headers.main, headers.mainPacked, at))
        return why = "its main header is damaged", false;

    // Each tile's parts come in the order of their numbers; the decoder
    // decodes a tile once it has the part the count of parts (said by one
    // of them) names the last, and takes no part after that. Tiles whose
    // parts never complete it are decoded once the stream ends.
    std::map<uint32_t, uint32_t> partsSaid;
    const uint64_t tileCount = grid.Tiles();
    uint32_t previous = 0;
    while (s.size() >= at + 14 && BigEndian(s, at, 2) == kSot) {
        const uint32_t index = BigEndian(s, at + 4, 2);
        const uint64_t length = BigEndian(s, at + 6, 4);
        const uint32_t part = s[at + 10], parts = s[at + 11];
        if (BigEndian(s, at + 2, 2) != 10) return why = "a tile-part's marker is damaged", false;
        if (index >= tileCount) return why = "a tile-part names a tile there is not", false;
        Tile& tile = headers.tiles[index];
        if (part != tile.parts.size() || (partsSaid.count(index) && part >= partsSaid[index]) ||
            (parts != 0 && part >= parts))
            return why = "a tile's parts are out of their order", false;
        if (parts != 0) partsSaid[index] = parts;
        if (!tile.seen) {
            tile.seen = true;
            tile.coding = headers.main;
        } else if (previous != index) {
            headers.interleaved = true;
        }
        previous = index;
        TilePartPlace place;
        place.at = at;
        place.sod = ReadHeader(s, at + 12, kSod, grid.components, tile.coding, tile.packed,
                               &place.segments);
        const size_t sod = place.sod;
        if (sod == 0) return why = "a tile-part header is damaged", false;
        if (!headers.mainPacked.empty() && !tile.packed.empty())
            return why = "packet headers are packed in both the main and a tile-part header", false;
        size_t end = 0;
        if (length == 0) {
            // The last tile-part: its data runs to the end less the end marker.
            if (s.size() < sod + 4) return why = "the last tile-part is cut short", false;
            end = s.size() - 2;
        } else {
            if (length < 14 || length > s.size() - at || at + length < sod + 2)
                return why = "a tile-part's length is wrong", false;
            end = at + size_t(length);
        }
        place.end = end;
        tile.parts.push_back(s.subspan(sod + 2, end - (sod + 2)));
        tile.places.push_back(std::move(place));
        if (partsSaid.count(index) && part + 1 == partsSaid[index]) {
            tile.complete = true;
            headers.order.push_back(index);
        }
        if (length == 0) break;
        at = end;
    }
    if (s.size() >= at + 2 && BigEndian(s, at, 2) != kSot && BigEndian(s, at, 2) != kEoc)
        return why = "something other than a tile-part follows a tile-part", false;
    for (const auto& [index, tile] : headers.tiles)
        if (!tile.complete) headers.order.push_back(index);
    out = std::move(headers);
    return true;
}

bool AsksHighThroughput(const TileHeaders& headers) {
    if (headers.main.highThroughputAsked) return true;
    for (const auto& [index, tile] : headers.tiles)
        if (tile.coding.highThroughputAsked) return true;
    return false;
}

bool JoinPacked(const PackedHeaders& pieces, bool lengths, std::vector<uint8_t>& out) {
    uint64_t remaining = 0;
    for (const auto& [index, piece] : pieces) {
        size_t at = 0;
        if (!lengths) {
            out.insert(out.end(), piece.begin(), piece.end());
            continue;
        }
        while (at < piece.size()) {
            if (remaining == 0) {
                if (piece.size() - at < 4) return false;
                remaining = BigEndian(piece, at, 4);
                at += 4;
            }
            const size_t take = size_t(std::min<uint64_t>(remaining, piece.size() - at));
            out.insert(out.end(), piece.begin() + std::ptrdiff_t(at),
                       piece.begin() + std::ptrdiff_t(at + take));
            at += take;
            remaining -= take;
        }
    }
    return remaining == 0;
}

} // namespace platform::image::jpeg2000
