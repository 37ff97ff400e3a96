// Small picture files that claim large pictures, as a damaged or hostile
// file may: a JPEG and a JPEG-2000 code stream of a few hundred bytes whose
// headers name any size, and that decode to a flat picture of that size;
// a JPEG whose many scans each make its decoder pass over all of it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace test_support {

// libjpeg's compressor writing into memory, set up with its defaults for a
// picture of width x height in `space` (grey, RGB or CMYK). The caller sets
// what else it needs, writes rows or coefficients, then takes the bytes.
class JpegToMemory {
public:
    JpegToMemory(int width, int height, int components, J_COLOR_SPACE space) {
        info.err = jpeg_std_error(&errors_);
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &buffer_, &size_);
        info.image_width = JDIMENSION(width);
        info.image_height = JDIMENSION(height);
        info.input_components = components;
        info.in_color_space = space;
        jpeg_set_defaults(&info);
    }
    ~JpegToMemory() {
        jpeg_destroy_compress(&info);
        std::free(buffer_);
    }
    JpegToMemory(const JpegToMemory&) = delete;
    JpegToMemory& operator=(const JpegToMemory&) = delete;

    // Starts, writes every row as `row`, and finishes.
    std::vector<uint8_t> WriteRows(const std::vector<uint8_t>& row) {
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            JSAMPROW rows[1] = {const_cast<uint8_t*>(row.data())};
            jpeg_write_scanlines(&info, rows, 1);
        }
        return Finish();
    }
    // Finishes what was written and gives the file's bytes.
    std::vector<uint8_t> Finish() {
        jpeg_finish_compress(&info);
        return std::vector<uint8_t>(buffer_, buffer_ + size_);
    }

    jpeg_compress_struct info;

private:
    jpeg_error_mgr errors_;
    unsigned char* buffer_ = nullptr;
    unsigned long size_ = 0;
};

// An 8 x 8 picture of one grey level (0x60) written by libjpeg: colour
// (4:2:0) or grey, Huffman- or arithmetic-coded, progressive when asked.
inline std::vector<uint8_t> SmallJpeg(bool grey, bool arithmetic, bool progressive) {
    JpegToMemory jpeg(8, 8, grey ? 1 : 3, grey ? JCS_GRAYSCALE : JCS_RGB);
    jpeg.info.arith_code = arithmetic;
    if (progressive) jpeg_simple_progression(&jpeg.info);
    return jpeg.WriteRows(std::vector<uint8_t>(8 * size_t(grey ? 1 : 3), 0x60));
}

// Where the JPEG's first marker `code` is (its 0xFF), 0 when there is none.
inline size_t FindJpegMarker(const std::vector<uint8_t>& bytes, uint8_t code, size_t from = 2) {
    for (size_t i = from; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == code) return i;
    return 0;
}

// Makes the frame header (SOFn) claim width x height.
inline void ClaimJpegSize(std::vector<uint8_t>& bytes, int width, int height) {
    for (size_t i = 2; i + 8 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] >= 0xC0 && bytes[i + 1] <= 0xCF &&
            bytes[i + 1] != 0xC4 && bytes[i + 1] != 0xC8 && bytes[i + 1] != 0xCC) {
            bytes[i + 5] = uint8_t(height >> 8), bytes[i + 6] = uint8_t(height);
            bytes[i + 7] = uint8_t(width >> 8), bytes[i + 8] = uint8_t(width);
            return;
        }
}

// The fewest bytes Huffman-coded data of width x height can take (one bit
// for 32 x 32 pixels).
inline size_t LeastHuffmanBytes(int width, int height) {
    return ((size_t(width) + 31) / 32 * ((size_t(height) + 31) / 32) + 7) / 8;
}

// Comment segments of `count` bytes in all after the start of the file: the
// bulk that Huffman-coded data of a large picture would have, which the
// decoder skips.
inline void PadJpeg(std::vector<uint8_t>& bytes, size_t count) {
    std::vector<uint8_t> padding;
    while (count > 0) {
        const size_t part = std::min<size_t>(count, 65000);
        padding.insert(padding.end(), {0xFF, 0xFE, uint8_t((part + 2) >> 8), uint8_t(part + 2)});
        padding.insert(padding.end(), part, uint8_t(' '));
        count -= part;
    }
    bytes.insert(bytes.begin() + 2, padding.begin(), padding.end());
}

// A JPEG of width x height (colour, 4:2:0) whose coded data is an 8 x 8
// flat grey picture (0x60) at its top left: the decoder makes the rest from
// data that has ended. Arithmetic-coded, a few hundred bytes describe any
// size, as an arithmetic coder may describe a large, nearly flat picture in
// a few bytes; Huffman-coded, the file is padded to the bytes such data
// would take at the least (one bit for 32 x 32 pixels). Progressive when
// asked (its components then come in several scans).
inline std::vector<uint8_t> FlatJpeg(int width, int height, bool progressive, bool arithmetic) {
    std::vector<uint8_t> bytes = SmallJpeg(false, arithmetic, progressive);
    ClaimJpegSize(bytes, width, height);
    if (!arithmetic) PadJpeg(bytes, LeastHuffmanBytes(width, height));
    return bytes;
}

inline std::vector<uint8_t> ArithmeticFlatJpeg(int width, int height, bool progressive = false) {
    return FlatJpeg(width, height, progressive, true);
}

inline std::vector<uint8_t> ArithmeticFlatJpeg(int side) {
    return ArithmeticFlatJpeg(side, side);
}

inline std::vector<uint8_t> HuffmanFlatJpeg(int width, int height, bool progressive = false) {
    return FlatJpeg(width, height, progressive, false);
}

// A grey progressive JPEG of width x height in `scans` scans, most of them
// saying nothing: the last scan of a small picture's (a refinement of every
// coefficient but the first) repeated until there are that many. Each makes
// the decoder pass over every block of the picture again. A Huffman-coded
// one is padded as FlatJpeg's.
inline std::vector<uint8_t> ManyScanJpeg(int width, int height, int scans, bool arithmetic) {
    std::vector<uint8_t> bytes = SmallJpeg(true, arithmetic, true);
    ClaimJpegSize(bytes, width, height);
    size_t last = 0, count = 0;
    for (size_t at = FindJpegMarker(bytes, 0xDA); at; at = FindJpegMarker(bytes, 0xDA, at + 2))
        last = at, ++count;
    const size_t end = bytes.size() - 2; // the end of picture marker
    const std::vector<uint8_t> scan(bytes.begin() + std::ptrdiff_t(last),
                                    bytes.begin() + std::ptrdiff_t(end));
    for (; count < size_t(scans); ++count)
        bytes.insert(bytes.end() - 2, scan.begin(), scan.end());
    if (!arithmetic) PadJpeg(bytes, LeastHuffmanBytes(width, height));
    return bytes;
}

// A JPEG-2000 code stream of width x height, one tile, `components`
// unsigned 8-bit components and `levels` wavelet decompositions (so it
// holds the picture at levels + 1 resolutions), in `layers` quality layers
// of code blocks of blockSide x blockSide (a power of two from 4 to 64),
// whose every packet is empty: it decodes to mid grey (128) at any size,
// from about a hundred bytes and one more a packet.
inline std::vector<uint8_t> FlatJpeg2000CodeStream(uint32_t width, uint32_t height, int components,
                                                   int levels, int layers = 1, int blockSide = 64) {
    uint32_t blockExponent = 0;
    while ((4 << blockExponent) < blockSide)
        ++blockExponent;
    std::vector<uint8_t> s;
    auto u8 = [&](uint32_t v) { s.push_back(uint8_t(v)); };
    auto u16 = [&](uint32_t v) { u8(v >> 8), u8(v); };
    auto u32 = [&](uint32_t v) { u16(v >> 16), u16(v); };
    u16(0xFF4F); // start of code stream
    u16(0xFF51); // size: the picture is one tile at the origin
    u16(38 + 3 * uint32_t(components));
    u16(0);
    u32(width), u32(height), u32(0), u32(0);
    u32(width), u32(height), u32(0), u32(0);
    u16(uint32_t(components));
    for (int c = 0; c < components; ++c)
        u8(7), u8(1), u8(1); // 8 bits unsigned, full resolution
    // Coding style: the layers and code blocks, reversible wavelet.
    u16(0xFF52);
    u16(12);
    u8(0), u8(0), u16(uint32_t(layers)), u8(0);
    u8(uint32_t(levels)), u8(blockExponent), u8(blockExponent), u8(0), u8(1);
    // No quantisation, two guard bits.
    u16(0xFF5C);
    u16(3 + 3 * uint32_t(levels) + 1);
    u8(0x40);
    for (int band = 0; band < 3 * levels + 1; ++band)
        u8(9 << 3);
    // One empty packet (a zero bit) per layer, resolution and component.
    const uint32_t packets = uint32_t(layers * (levels + 1) * components);
    u16(0xFF90);
    u16(10);
    u16(0), u32(12 + 2 + packets), u8(0), u8(1);
    u16(0xFF93);
    for (uint32_t p = 0; p < packets; ++p)
        u8(0);
    u16(0xFFD9);
    return s;
}

// The bits of a JPEG-2000 packet header as its decoder reads them: after a
// byte 0xFF the next carries seven.
class PacketHeaderBits {
public:
    void Put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (count_ == 0) ByteOut();
            --count_;
            buffer_ |= ((value >> i) & 1) << count_;
        }
    }
    std::vector<uint8_t> Finish() {
        ByteOut();
        if (count_ == 7) ByteOut();
        return std::move(bytes_);
    }

private:
    void ByteOut() {
        buffer_ = (buffer_ << 8) & 0xFFFF;
        count_ = buffer_ == 0xFF00 ? 7 : 8;
        bytes_.push_back(uint8_t(buffer_ >> 8));
    }
    std::vector<uint8_t> bytes_;
    uint32_t buffer_ = 0;
    uint32_t count_ = 8;
};

// A code block's number of new coding passes (1 to 164), as a packet
// header codes it.
inline void PutPassCount(PacketHeaderBits& bits, uint32_t passes) {
    if (passes == 1) {
        bits.Put(0, 1);
    } else if (passes == 2) {
        bits.Put(2, 2);
    } else if (passes <= 5) {
        bits.Put(0xC | (passes - 3), 4);
    } else if (passes <= 36) {
        bits.Put(0xF, 4), bits.Put(passes - 6, 5);
    } else {
        bits.Put(0xF, 4), bits.Put(0x1F, 5), bits.Put(passes - 37, 7);
    }
}

// Sets the length (Psot) of the tile-part whose SOT marker starts at `sot`
// to reach the end of `s`.
inline void EndTilePart(std::vector<uint8_t>& s, size_t sot) {
    const uint32_t length = uint32_t(s.size() - sot);
    for (int i = 0; i < 4; ++i)
        s[sot + 6 + size_t(i)] = uint8_t(length >> (24 - 8 * i));
}

// Where a ManyPassJpeg2000CodeStream's packet headers go: in the packets,
// or packed in the main header (PPM) or the tile-part header (PPT).
enum class PacketHeadersIn { Packets, MainHeader, TileHeader };

// The shape of a ManyPassJpeg2000CodeStream: a picture of side x side,
// `components` 16-bit components and one resolution (or two, by `levels`),
// whose every code block (2^blockWidth x 2^blockHeight, in a precinct of its
// own) is given `passes` coding passes (at most 88: 30 bit-planes) over
// `bytesPerBlock` bytes of data (of 0x11, or from `dataByte`, which must
// make no marker code), under the code-block switches `blockStyle` (bypass
// 1, reset 2, termination at every pass 4, vertically causal 8, predictable
// termination 16, segmentation symbols 32, high throughput 64). Where the
// switches cut the passes into segments, each is given its share of the
// bytes, the first the rest of them.
struct ManyPassShape {
    uint32_t side = 2048;
    int components = 4;
    uint32_t passes = 85;
    uint32_t bytesPerBlock = 1;
    uint32_t blockWidth = 6, blockHeight = 6;
    uint8_t blockStyle = 0;
    PacketHeadersIn where = PacketHeadersIn::Packets;
    std::function<uint8_t()> dataByte;
    // A region of interest over every component shifted up this many
    // bit-planes, the blocks' own being cut to leave 30 in all, as many as
    // the decoder takes.
    uint32_t roiShift = 0;
    // Decomposition levels: with one, the blocks above are those of the
    // picture halved, and the full resolution's packets are empty.
    uint32_t levels = 0;
};

// The passes of each segment a code block's first packet holds, as the
// decoder cuts them: every pass a segment of its own when terminated at
// every pass; with bypass, ten, then two and one in turn; else one.
inline std::vector<uint32_t> PassSegments(uint32_t passes, uint8_t blockStyle) {
    if (blockStyle & 0x40) { // high throughput: the cleanup pass, then the rest
        if (passes <= 1) return {passes};
        return {1, passes - 1};
    }
    std::vector<uint32_t> segments;
    uint32_t most = (blockStyle & 4) ? 1 : (blockStyle & 1) ? 10 : 109;
    while (passes > 0) {
        const uint32_t n = std::min(most, passes);
        segments.push_back(n);
        passes -= n;
        if (!(blockStyle & 4) && (blockStyle & 1)) most = most == 1 || most == 10 ? 2 : 1;
    }
    return segments;
}

// A JPEG-2000 code stream of that shape: a few bytes that ask the decoder
// to run `passes` passes over every sample of every code block.
inline std::vector<uint8_t> ManyPassJpeg2000CodeStream(const ManyPassShape& shape) {
    std::vector<uint8_t> headers, bodies, s;
    const uint32_t lowest = shape.side >> shape.levels;
    const uint32_t across = std::max<uint32_t>(lowest >> shape.blockWidth, 1);
    const uint32_t down = std::max<uint32_t>(lowest >> shape.blockHeight, 1);
    const uint64_t blocks = uint64_t(across) * down * uint32_t(shape.components);
    const std::vector<uint32_t> segments = PassSegments(shape.passes, shape.blockStyle);
    std::vector<uint32_t> lengths(segments.size(), shape.bytesPerBlock / segments.size());
    lengths[0] += shape.bytesPerBlock % segments.size();
    // The length indicator starts at 3 bits and grows until every segment's
    // length fits in it and the bits its passes add.
    int lengthBits = 3;
    for (size_t i = 0; i < segments.size(); ++i) {
        int extra = 0;
        for (uint32_t p = segments[i]; p > 1; p /= 2)
            ++extra;
        while ((uint64_t(1) << (lengthBits + extra)) <= lengths[i])
            ++lengthBits;
    }
    const uint32_t passes = shape.passes;
    for (uint64_t b = 0; b < blocks; ++b) {
        PacketHeaderBits bits;
        bits.Put(1, 1); // not empty
        bits.Put(1, 1); // the block is included
        bits.Put(1, 1); // with no missing bit-plane
        PutPassCount(bits, passes);
        for (int grown = 3; grown < lengthBits; ++grown)
            bits.Put(1, 1);
        bits.Put(0, 1);
        for (size_t i = 0; i < segments.size(); ++i) {
            int extra = 0;
            for (uint32_t p = segments[i]; p > 1; p /= 2)
                ++extra;
            bits.Put(lengths[i], lengthBits + extra);
        }
        const std::vector<uint8_t> header = bits.Finish();
        if (shape.where == PacketHeadersIn::Packets)
            bodies.insert(bodies.end(), header.begin(), header.end());
        else
            headers.insert(headers.end(), header.begin(), header.end());
        for (uint32_t i = 0; i < shape.bytesPerBlock; ++i)
            bodies.push_back(shape.dataByte ? shape.dataByte() : uint8_t(0x11));
    }
    // The next resolution's packets, a precinct of three blocks each, empty.
    if (shape.levels == 1)
        for (uint64_t p = 0; p < blocks; ++p)
            (shape.where == PacketHeadersIn::Packets ? bodies : headers).push_back(0);
    auto u8 = [&](uint32_t v) { s.push_back(uint8_t(v)); };
    auto u16 = [&](uint32_t v) { u8(v >> 8), u8(v); };
    auto u32 = [&](uint32_t v) { u16(v >> 16), u16(v); };
    // Packed headers in markers of at most 60,000 bytes, their index first.
    auto packed = [&](uint32_t marker, bool withLength) {
        std::vector<uint8_t> all;
        if (withLength)
            for (int i = 0; i < 4; ++i)
                all.push_back(uint8_t(headers.size() >> (24 - 8 * i)));
        all.insert(all.end(), headers.begin(), headers.end());
        for (size_t at = 0, index = 0; at < all.size(); at += 60000, ++index) {
            const size_t part = std::min<size_t>(60000, all.size() - at);
            u16(marker), u16(uint32_t(part) + 3), u8(uint32_t(index));
            s.insert(s.end(), all.begin() + std::ptrdiff_t(at),
                     all.begin() + std::ptrdiff_t(at + part));
        }
    };
    const uint32_t side = shape.side, components = uint32_t(shape.components);
    u16(0xFF4F);
    u16(0xFF51), u16(38 + 3 * components), u16(0);
    u32(side), u32(side), u32(0), u32(0), u32(side), u32(side), u32(0), u32(0);
    u16(components);
    for (uint32_t c = 0; c < components; ++c)
        u8(15), u8(1), u8(1);
    // One resolution, or two; code blocks and precincts of the same size.
    u16(0xFF52), u16(13 + shape.levels), u8(1), u8(0), u16(1), u8(0), u8(shape.levels);
    u8(shape.blockWidth - 2), u8(shape.blockHeight - 2), u8(shape.blockStyle), u8(1);
    for (uint32_t r = 0; r <= shape.levels; ++r)
        u8((shape.blockHeight + r) << 4 | (shape.blockWidth + r));
    // No quantisation, seven guard bits and exponent 23: with no missing
    // bit-plane, a block has 30, the most the decoder takes; under a region
    // of interest, two guard bits and exponent 28 - shift leave 30 - shift.
    if (shape.roiShift == 0) {
        u16(0xFF5C), u16(4), u8(0xE0), u8(23 << 3);
    } else {
        u16(0xFF5C), u16(4), u8(0x40), u8((28 - shape.roiShift) << 3);
        for (uint32_t c = 0; c < components; ++c)
            u16(0xFF5E), u16(5), u8(c), u8(0), u8(shape.roiShift);
    }
    if (shape.where == PacketHeadersIn::MainHeader) packed(0xFF60, true);
    const size_t sot = s.size();
    u16(0xFF90), u16(10), u16(0), u32(0), u8(0), u8(1);
    if (shape.where == PacketHeadersIn::TileHeader) packed(0xFF61, false);
    u16(0xFF93);
    s.insert(s.end(), bodies.begin(), bodies.end());
    EndTilePart(s, sot);
    u16(0xFFD9);
    return s;
}

// The same with 64 x 64 code blocks and no switches.
inline std::vector<uint8_t>
ManyPassJpeg2000CodeStream(uint32_t side, int components, uint32_t passes, uint32_t bytesPerBlock,
                           PacketHeadersIn where = PacketHeadersIn::Packets,
                           const std::function<uint8_t()>& dataByte = {}) {
    return ManyPassJpeg2000CodeStream(
        ManyPassShape{side, components, passes, bytesPerBlock, 6, 6, 0, where, dataByte});
}

// A JPEG-2000 code stream of side x side grey pixels, each a tile of its
// own at one resolution, in `layers` layers, whose main header changes the
// progression `changes` times (at most 31), each change in `order` (0 to 4:
// LRCP, RLCP, RPCL, PCRL, CPRL) over every layer and resolutions 0 to 255:
// the decoder walks every change's layers and resolutions in every tile,
// though a tile has one packet a layer. Each packet is an empty byte when
// `emptyBytes` (it then decodes, to black), else the tiles have no data.
inline std::vector<uint8_t> WalkingJpeg2000CodeStream(uint32_t side, uint32_t layers,
                                                      uint32_t changes, int order,
                                                      bool emptyBytes) {
    std::vector<uint8_t> s;
    auto u8 = [&](uint32_t v) { s.push_back(uint8_t(v)); };
    auto u16 = [&](uint32_t v) { u8(v >> 8), u8(v); };
    auto u32 = [&](uint32_t v) { u16(v >> 16), u16(v); };
    u16(0xFF4F);
    u16(0xFF51), u16(41), u16(0);
    u32(side), u32(side), u32(0), u32(0), u32(1), u32(1), u32(0), u32(0);
    u16(1), u8(7), u8(1), u8(1);
    // One resolution, code blocks of 64 x 64, reversible.
    u16(0xFF52), u16(12), u8(0), u8(uint32_t(order)), u16(layers), u8(0);
    u8(0), u8(4), u8(4), u8(0), u8(1);
    u16(0xFF5C), u16(4), u8(0x40), u8(9 << 3);
    u16(0xFF5F), u16(2 + 7 * changes);
    for (uint32_t i = 0; i < changes; ++i)
        u8(0), u8(0), u16(layers), u8(255), u8(1), u8(uint32_t(order));
    const uint32_t data = emptyBytes ? layers : 0;
    for (uint32_t t = 0; t < side * side; ++t) {
        u16(0xFF90), u16(10), u16(t), u32(14 + data), u8(0), u8(1);
        u16(0xFF93);
        s.insert(s.end(), data, 0);
    }
    u16(0xFFD9);
    return s;
}

// The code stream in a JP2 file: signature, file type, header (size,
// components of `bits` bits and colour space) and the code stream's box.
inline std::vector<uint8_t> InJp2File(const std::vector<uint8_t>& codeStream, uint32_t width,
                                      uint32_t height, int components, int bits = 8) {
    std::vector<uint8_t> f;
    auto u8 = [&](uint32_t v) { f.push_back(uint8_t(v)); };
    auto u16 = [&](uint32_t v) { u8(v >> 8), u8(v); };
    auto u32 = [&](uint32_t v) { u16(v >> 16), u16(v); };
    auto type = [&](const char* t) { f.insert(f.end(), t, t + 4); };
    u32(12), type("jP  "), u32(0x0D0A870A);
    u32(20), type("ftyp"), type("jp2 "), u32(0), type("jp2 ");
    u32(8 + 22 + 15), type("jp2h");
    u32(22), type("ihdr"), u32(height), u32(width), u16(uint32_t(components));
    u8(uint32_t(bits - 1)), u8(7), u8(0), u8(0); // wavelet coded, colour space known, no rights
    u32(15), type("colr"), u8(1), u8(0), u8(0), u32(components >= 3 ? 16 : 17); // sRGB or grey
    u32(8 + uint32_t(codeStream.size())), type("jp2c");
    f.insert(f.end(), codeStream.begin(), codeStream.end());
    return f;
}

// A coding style (COD) for all components: `layers` layers, `levels`
// wavelet decompositions, code blocks of 2^(blockExponent + 2) a side, the
// reversible wavelet, no precincts.
inline std::vector<uint8_t> CodingStyleSegment(uint32_t layers, int levels, int blockExponent) {
    return {0xFF,
            0x52,
            0,
            12,
            0,
            0,
            uint8_t(layers >> 8),
            uint8_t(layers),
            0,
            uint8_t(levels),
            uint8_t(blockExponent),
            uint8_t(blockExponent),
            0,
            1};
}

// Where the code stream's coding style (COD) starts, and where it ends.
inline std::pair<size_t, size_t> FindCodingStyle(const std::vector<uint8_t>& s) {
    size_t at = 4 + (size_t(s[4]) << 8 | s[5]);
    while (!(s[at] == 0xFF && s[at + 1] == 0x52))
        at += 2 + (size_t(s[at + 2]) << 8 | s[at + 3]);
    return {at, at + 2 + (size_t(s[at + 2]) << 8 | s[at + 3])};
}

// The code stream with its coding style replaced by `visible`, and its own
// put after that inside a marker segment of a kind no decoder knows (0xFF80),
// whose length steps over it.
inline std::vector<uint8_t> HiddenCodingStyle(std::vector<uint8_t> s,
                                              const std::vector<uint8_t>& visible) {
    const auto [at, end] = FindCodingStyle(s);
    std::vector<uint8_t> hidden = {0xFF, 0x80, 0, uint8_t(2 + end - at)};
    hidden.insert(hidden.end(), s.begin() + std::ptrdiff_t(at), s.begin() + std::ptrdiff_t(end));
    s.erase(s.begin() + std::ptrdiff_t(at), s.begin() + std::ptrdiff_t(end));
    hidden.insert(hidden.begin(), visible.begin(), visible.end());
    s.insert(s.begin() + std::ptrdiff_t(at), hidden.begin(), hidden.end());
    return s;
}

// The code stream with a component coding style (COC) for component 0 put
// before its coding style: no wavelet decomposition, code blocks of 64 x 64.
inline std::vector<uint8_t> ComponentStyleBeforeCodingStyle(std::vector<uint8_t> s) {
    const std::vector<uint8_t> coc = {0xFF, 0x53, 0, 9, 0, 0, 0, 4, 4, 0, 1};
    s.insert(s.begin() + std::ptrdiff_t(FindCodingStyle(s).first), coc.begin(), coc.end());
    return s;
}

// A JP2 file of a one-component code stream whose header maps that
// component through a palette of 256 entries and `columns` columns of 8
// bits (entry e, column c: e + 40 c, wrapping).
inline std::vector<uint8_t> InJp2FileWithPalette(const std::vector<uint8_t>& codeStream,
                                                 uint32_t width, uint32_t height, int columns) {
    std::vector<uint8_t> f;
    auto u8 = [&](uint32_t v) { f.push_back(uint8_t(v)); };
    auto u16 = [&](uint32_t v) { u8(v >> 8), u8(v); };
    auto u32 = [&](uint32_t v) { u16(v >> 16), u16(v); };
    auto type = [&](const char* t) { f.insert(f.end(), t, t + 4); };
    const uint32_t n = uint32_t(columns);
    const uint32_t palette = 8 + 3 + n + 256 * n, mapping = 8 + 4 * n;
    u32(12), type("jP  "), u32(0x0D0A870A);
    u32(20), type("ftyp"), type("jp2 "), u32(0), type("jp2 ");
    u32(8 + 22 + 15 + palette + mapping), type("jp2h");
    u32(22), type("ihdr"), u32(height), u32(width), u16(1), u8(7), u8(7), u8(0), u8(0);
    u32(15), type("colr"), u8(1), u8(0), u8(0), u32(16); // sRGB
    u32(palette), type("pclr"), u16(256), u8(n);
    for (uint32_t c = 0; c < n; ++c)
        u8(7);
    for (uint32_t e = 0; e < 256; ++e)
        for (uint32_t c = 0; c < n; ++c)
            u8((e + 40 * c) & 0xFF);
    u32(mapping), type("cmap");
    for (uint32_t c = 0; c < n; ++c)
        u16(0), u8(1), u8(c); // component 0 through column c
    u32(8 + uint32_t(codeStream.size())), type("jp2c");
    f.insert(f.end(), codeStream.begin(), codeStream.end());
    return f;
}

} // namespace test_support
