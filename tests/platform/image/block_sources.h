// JPEG-2000 code streams whose cost to their decoder lies in their code
// blocks and precincts, as many as a shape of picture holds: the decoder
// sets every one of them up, and takes memory for each, whatever the data.
#pragma once

#include "platform/image/jpeg2000_packet_bits.h"
#include "tests/picture_bombs.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace test_support {

// The shape of a JPEG-2000 source whose cost lies in its code blocks and
// precincts: a picture of 2^sideExponent a side in `components` components
// and `levels` wavelet decompositions (at most sideExponent), code blocks of
// 2^blockExponent (2 to 6) a side, cut down to the precincts' bands, and
// precincts of 2^precinctExponent (1 or more) at every resolution. Every
// code block of every precinct is given `passes` passes over a byte in each
// of `layers` layers when `included`; else every packet is empty.
struct BlockShape {
    uint32_t sideExponent = 12, components = 4, blockExponent = 2;
    uint32_t precinctExponent = 15; // 15: no precincts said, one a resolution
    uint32_t levels = 5, layers = 1;
    bool included = false;
    uint32_t passes = 1; // given each included block in each layer, 1 to 5
    // Precincts halved at each lower resolution, as opj_compress -c makes
    // them (down to 1 x 1, and 2 x 2 above the lowest resolution).
    bool halving = false;

    uint32_t PrecinctExponent(uint32_t r) const {
        if (!halving) return precinctExponent;
        const uint32_t less = levels - r;
        return std::max<uint32_t>(precinctExponent > less ? precinctExponent - less : 0,
                                  r == 0 ? 0 : 1);
    }
};

// One packet of one precinct: its bands' w x h code blocks each, every
// block given `passes` passes over a byte in every layer when `included`,
// else nothing (an empty packet).
inline void PutBlockPacket(std::vector<uint8_t>& s, int bands, uint32_t w, uint32_t h,
                           uint32_t layer, bool included, uint32_t passes) {
    PacketHeaderBits bits;
    if (!included) {
        bits.Put(0, 1);
    } else {
        bits.Put(1, 1);
        for (int b = 0; b < bands; ++b) {
            const std::vector<int32_t> parents = platform::image::jpeg2000::TagTreeParents(w, h);
            // Inclusion, then the missing bit-planes, each tree's leaves 0.
            std::vector<uint8_t> inclusionKnown(parents.size(), 0), planesKnown(parents.size(), 0);
            const auto putPath = [&](size_t leaf, std::vector<uint8_t>& known) {
                std::vector<size_t> path;
                for (int32_t node = int32_t(leaf); node >= 0; node = parents[size_t(node)])
                    path.push_back(size_t(node));
                for (auto node = path.rbegin(); node != path.rend(); ++node)
                    if (!known[*node]) bits.Put(1, 1), known[*node] = 1;
            };
            for (size_t i = 0; i < size_t(w) * h; ++i) {
                if (layer == 0) {
                    putPath(i, inclusionKnown);
                    putPath(i, planesKnown);
                } else {
                    bits.Put(1, 1); // included again
                }
                PutPassCount(bits, passes);
                bits.Put(0, 1); // the length indicator keeps its 3 bits
                bits.Put(1, passes >= 4 ? 5 : passes >= 2 ? 4 : 3); // a byte
            }
        }
    }
    const std::vector<uint8_t> header = bits.Finish();
    s.insert(s.end(), header.begin(), header.end());
    if (included) s.insert(s.end(), size_t(bands) * w * h, 0);
}

// A code stream of the shape: its picture of 2^sideExponent a side (up to 8192),
// one tile of unsigned 8-bit components, laid out on aligned powers of two.
inline std::vector<uint8_t> BlockJpeg2000CodeStream(const BlockShape& shape) {
    std::vector<uint8_t> s;
    auto u8 = [&](uint32_t v) { s.push_back(uint8_t(v)); };
    auto u16 = [&](uint32_t v) { u8(v >> 8), u8(v); };
    auto u32 = [&](uint32_t v) { u16(v >> 16), u16(v); };
    const uint32_t side = 1u << shape.sideExponent;
    const bool precincts = shape.precinctExponent < 15;
    u16(0xFF4F);
    u16(0xFF51), u16(38 + 3 * shape.components), u16(0);
    u32(side), u32(side), u32(0), u32(0), u32(side), u32(side), u32(0), u32(0);
    u16(shape.components);
    for (uint32_t c = 0; c < shape.components; ++c)
        u8(7), u8(1), u8(1);
    u16(0xFF52), u16(12 + (precincts ? shape.levels + 1 : 0)), u8(precincts ? 1 : 0), u8(0);
    u16(shape.layers), u8(0), u8(shape.levels);
    u8(shape.blockExponent - 2), u8(shape.blockExponent - 2), u8(0), u8(1);
    if (precincts)
        for (uint32_t r = 0; r <= shape.levels; ++r)
            u8(shape.PrecinctExponent(r) << 4 | shape.PrecinctExponent(r));
    u16(0xFF5C), u16(3 + 3 * shape.levels + 1), u8(0x40);
    for (uint32_t band = 0; band < 3 * shape.levels + 1; ++band)
        u8(9 << 3);
    const size_t sot = s.size();
    u16(0xFF90), u16(10), u16(0), u32(0), u8(0), u8(1);
    u16(0xFF93);
    for (uint32_t layer = 0; layer < shape.layers; ++layer)
        for (uint32_t r = 0; r <= shape.levels; ++r) {
            const uint32_t p = shape.PrecinctExponent(r);
            const uint32_t size = side >> (shape.levels - r); // no more levels than halve it to 1
            const uint64_t across = std::max<uint64_t>(size >> std::min(p, 31u), 1);
            // A band of a precinct, and its code blocks' side.
            const uint32_t bandSize = r == 0 ? size : size / 2;
            const uint32_t precinctBand = r == 0 ? p : p - 1;
            const uint32_t block = std::min(shape.blockExponent, precinctBand);
            const uint32_t covered =
                uint32_t(std::min<uint64_t>(bandSize, uint64_t(1) << precinctBand));
            const uint32_t blocks = std::max<uint32_t>((covered + (1u << block) - 1) >> block, 1);
            for (uint32_t c = 0; c < shape.components; ++c)
                for (uint64_t q = 0; q < across * across; ++q)
                    PutBlockPacket(s, r == 0 ? 1 : 3, blocks, blocks, layer, shape.included,
                                   shape.passes);
        }
    EndTilePart(s, sot);
    u16(0xFFD9);
    return s;
}

} // namespace test_support
