// JPEG-2000 code streams of several tiles whose packet headers are packed
// in the main header (PPM), for the tests of the order the decoder hands
// them out in: it decodes a tile as soon as its last part has come, and
// the tiles whose parts do not say their count once the stream has ended,
// by their numbers, each taking the packed headers that come next.
#pragma once

#include "tests/picture_bombs.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace test_support {

// side x side grey tiles in a row, one resolution, one layer. Tile t's code
// blocks, and its precincts, are 2^blockExponents[t] a side (2 to 6; those
// other than the main header's 64 x 64 said in its tile-part's header), so
// that every packet holds one code block. Each tile has one tile-part, in
// the order `stream` gives; each says its tile has one part when
// `countsSaid`, none does otherwise. The packed headers come in the order
// the decoder takes them: tile by tile as the stream has them when the
// parts say their counts, else by the tiles' numbers; the k-th gives its
// block passes(k) passes (1 to 28) over a byte of data.
struct PackedTilesShape {
    uint32_t side = 64;
    std::vector<uint32_t> blockExponents = {6, 2};
    std::vector<uint32_t> stream = {0, 1};
    bool countsSaid = true;
    std::function<uint32_t(size_t header)> passes = [](size_t) { return 1u; };
};

inline std::vector<uint8_t> PackedTilesJpeg2000CodeStream(const PackedTilesShape& shape) {
    std::vector<uint8_t> s, headers;
    auto u8 = [&](uint32_t v) { s.push_back(uint8_t(v)); };
    auto u16 = [&](uint32_t v) { u8(v >> 8), u8(v); };
    auto u32 = [&](uint32_t v) { u16(v >> 16), u16(v); };
    const uint32_t tiles = uint32_t(shape.blockExponents.size());
    const auto packetsOf = [&](uint32_t t) {
        const uint32_t across = shape.side >> shape.blockExponents[t];
        return across * across;
    };
    std::vector<uint32_t> decoded = shape.stream;
    if (!shape.countsSaid) std::sort(decoded.begin(), decoded.end());
    size_t header = 0;
    for (const uint32_t t : decoded)
        for (uint32_t p = 0; p < packetsOf(t); ++p, ++header) {
            const uint32_t passes = shape.passes(header);
            PacketHeaderBits bits;
            bits.Put(1, 1); // not empty
            bits.Put(1, 1); // the block is included
            bits.Put(1, 1); // with no missing bit-plane
            PutPassCount(bits, passes);
            bits.Put(0, 1); // the length indicator keeps its 3 bits
            int extra = 0;
            for (uint32_t n = passes; n > 1; n /= 2)
                ++extra;
            bits.Put(1, 3 + extra); // a byte of data
            const std::vector<uint8_t> bytes = bits.Finish();
            headers.insert(headers.end(), bytes.begin(), bytes.end());
        }
    const auto codingStyle = [&](uint32_t exponent) {
        // Precincts said, one layer, no colour transform, no decomposition,
        // code blocks and precincts of 2^exponent, reversible.
        u16(0xFF52), u16(13), u8(1), u8(0), u16(1), u8(0), u8(0);
        u8(exponent - 2), u8(exponent - 2), u8(0), u8(1), u8(exponent << 4 | exponent);
    };
    u16(0xFF4F);
    u16(0xFF51), u16(41), u16(0);
    u32(shape.side * tiles), u32(shape.side), u32(0), u32(0);
    u32(shape.side), u32(shape.side), u32(0), u32(0);
    u16(1), u8(7), u8(1), u8(1);
    codingStyle(6);
    u16(0xFF5C), u16(4), u8(0x40), u8(9 << 3); // no quantisation: ten bit-planes
    u16(0xFF60), u16(uint32_t(3 + 4 + headers.size())), u8(0), u32(uint32_t(headers.size()));
    s.insert(s.end(), headers.begin(), headers.end());
    for (const uint32_t t : shape.stream) {
        const size_t sot = s.size();
        u16(0xFF90), u16(10), u16(t), u32(0), u8(0), u8(shape.countsSaid ? 1 : 0);
        if (shape.blockExponents[t] != 6) codingStyle(shape.blockExponents[t]);
        u16(0xFF93);
        s.insert(s.end(), packetsOf(t), 0);
        EndTilePart(s, sot);
    }
    u16(0xFFD9);
    return s;
}

} // namespace test_support
