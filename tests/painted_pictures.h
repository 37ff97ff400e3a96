// Pictures of the kinds paint programs and photo tools write, which the
// engine's own writers do not: CMYK JPEGs (the Adobe way, inverted; plain;
// YCCK) and colour-mapped Targas.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "tests/picture_bombs.h"

#include <jpeglib.h>

namespace test_support {

enum class CmykKind {
    AdobeInverted, // inks stored inverted, with an Adobe marker (as photo tools write)
    Plain,         // inks as they are, no Adobe marker
    Ycck,          // inverted inks stored as YCCK (an Adobe marker says so)
};

// A CMYK JPEG of width x height whose left half is inked red (magenta and
// yellow) and right half green (cyan and yellow), both at quality 95; the
// halves meet on a boundary of 16 pixels so that no block mixes them.
inline std::vector<uint8_t> CmykJpeg(int width, int height, CmykKind kind) {
    JpegToMemory jpeg(width, height, 4, JCS_CMYK);
    jpeg_set_colorspace(&jpeg.info, kind == CmykKind::Ycck ? JCS_YCCK : JCS_CMYK);
    if (kind == CmykKind::Plain) jpeg.info.write_Adobe_marker = FALSE;
    jpeg_set_quality(&jpeg.info, 95, TRUE);
    const uint8_t flip = kind == CmykKind::Plain ? 0 : 255;
    std::vector<uint8_t> row(size_t(width) * 4);
    for (int x = 0; x < width; ++x) {
        const bool red = x < width / 2;
        const uint8_t inks[4] = {uint8_t(red ? 0 : 255), uint8_t(red ? 255 : 0), 255, 0};
        for (int c = 0; c < 4; ++c)
            row[size_t(x) * 4 + size_t(c)] = uint8_t(inks[c] ^ flip);
    }
    return jpeg.WriteRows(row);
}

// The colours of ColourMappedTga's map, as A, R, G, B: each channel a value
// that 5 bits keep exactly when widened again (v << 3 | v >> 2).
inline constexpr uint32_t kMapColours[3] = {0x80844221u, 0xFF10FF08u, 0x00182184u};

// A 2 x 2 colour-mapped Targa of `type` 1 (plain) or 9 (run-length), top
// row first, whose map of kMapColours in `entryBits` (15, 16, 24 or 32)
// starts at entry 5: its pixels name entries 5, 6 on the top row and 7, 5
// below.
inline std::vector<uint8_t> ColourMappedTga(uint8_t type, int entryBits) {
    std::vector<uint8_t> f = {0, 1, type, 5, 0, 3, 0,   uint8_t(entryBits), 0, 0, 0,
                              0, 2, 0,    2, 0, 8, 0x20};
    for (uint32_t c : kMapColours) {
        const uint8_t a = uint8_t(c >> 24), r = uint8_t(c >> 16), g = uint8_t(c >> 8),
                      b = uint8_t(c);
        if (entryBits == 15 || entryBits == 16) {
            const unsigned word = unsigned(r >> 3) << 10 | unsigned(g >> 3) << 5 | unsigned(b >> 3);
            f.insert(f.end(), {uint8_t(word), uint8_t(word >> 8)});
        } else {
            f.insert(f.end(), {b, g, r});
            if (entryBits == 32) f.push_back(a);
        }
    }
    if (type == 1)
        f.insert(f.end(), {5, 6, 7, 5});
    else // three literal pixels, then a run of one
        f.insert(f.end(), {0x02, 5, 6, 7, 0x80, 5});
    return f;
}

} // namespace test_support
