// Counting a JPEG-2000 code stream's code blocks, precincts and layers from
// its headers, as the decoder will set them up.
#include "platform/image/jpeg2000_work.h"

#include "platform/image/image_error.h"
#include "platform/image/jpeg2000_codestream.h"
#include "platform/image/jpeg2000_packets.h"
#include "platform/image/jpeg2000_walk.h"

#include <algorithm>
#include <map>
#include <vector>

namespace platform::image {

namespace {

using namespace jpeg2000;

constexpr int kMaxLevels = 32;

// A component's coding style: decomposition levels, code block size and
// precinct sizes (exponents of two).
struct Style {
    bool set = false;
    int levels = 0;
    int blockWidth = 0;
    int blockHeight = 0;
    uint8_t precinctWidth[kMaxLevels + 1] = {};
    uint8_t precinctHeight[kMaxLevels + 1] = {};
};

// The coding styles one header (main or tile-part) sets.
struct Styles {
    int layers = -1; // none said
    Style all;       // COD
    Style component[kMaxComponents];
};

int64_t CeilDiv(int64_t a, int64_t d) {
    return a >= 0 ? (a + d - 1) / d : -(-a / d);
}

int64_t FloorDiv(int64_t a, int64_t d) {
    return a >= 0 ? a / d : -((-a + d - 1) / d);
}

// Cells of a grid of 2^e that an interval a..b (b excluded) touches.
uint64_t Cells(int64_t a, int64_t b, int e) {
    if (a >= b) return 0;
    const int64_t step = int64_t(1) << e;
    return uint64_t(CeilDiv(b, step) - FloorDiv(a, step));
}

// SPcod or SPcoc at `at`, its segment ending at `end`, with precincts when
// `precincts`.
bool ReadStyle(std::span<const uint8_t> s, size_t at, size_t end, bool precincts, Style& out) {
    if (end < at + 5) return false;
    Style style;
    style.set = true;
    style.levels = s[at];
    style.blockWidth = s[at + 1] + 2;
    style.blockHeight = s[at + 2] + 2;
    if (style.levels > kMaxLevels || style.blockWidth > 10 || style.blockHeight > 10 ||
        style.blockWidth + style.blockHeight > 12)
        return false;
    for (int r = 0; r <= style.levels; ++r) {
        uint8_t sizes = 0xFF; // 2^15 each way unless told
        if (precincts) {
            if (end < at + 5 + size_t(r) + 1) return false;
            sizes = s[at + 5 + size_t(r)];
        }
        style.precinctWidth[r] = uint8_t(std::min(sizes & 15, 15));
        style.precinctHeight[r] = uint8_t(std::min(sizes >> 4, 15));
        if (r > 0 && (style.precinctWidth[r] == 0 || style.precinctHeight[r] == 0)) return false;
    }
    out = style;
    return true;
}

// The COD or COC segment (from its marker) of `length` bytes after the marker.
bool ReadCodingStyle(std::span<const uint8_t> s, size_t at, size_t end, uint32_t marker,
                     uint32_t components, Styles& styles) {
    // After the marker and length: COD's Scod, progression order, layers
    // (2 bytes) and colour transform, then the style; COC's component and
    // Scoc, then the style.
    if (marker == kCod) {
        if (end < at + 9) return false;
        styles.layers = int(BigEndian(s, at + 6, 2));
        return styles.layers > 0 && ReadStyle(s, at + 9, end, (s[at + 4] & 1) != 0, styles.all);
    }
    if (end < at + 4 + 2) return false;
    const size_t component = s[at + 4];
    if (component >= components) return false;
    return ReadStyle(s, at + 4 + 2, end, (s[at + 5] & 1) != 0, styles.component[component]);
}

// The markers of a header from `at` up to the marker `stop` (SOT after the
// main header, SOD after a tile-part's): the coding styles are kept, the
// rest skipped. Returns where `stop` is, 0 when the header cannot be
// followed.
size_t ReadHeader(std::span<const uint8_t> s, size_t at, uint32_t stop, uint32_t components,
                  Styles& styles) {
    return ReadHeaderSegments(s, at, stop, [&](uint32_t marker, size_t start, size_t end) {
        return (marker != kCod && marker != kCoc) ||
               ReadCodingStyle(s, start, end, marker, components, styles);
    });
}

// Code blocks and precincts of one component of one tile, whose area on
// the component's grid is x0..x1, y0..y1.
void Count(const Style& style, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint64_t& blocks,
           uint64_t& precincts) {
    for (int r = 0; r <= style.levels; ++r) {
        const int n = style.levels - r;
        const int64_t scale = int64_t(1) << n;
        const int64_t rx0 = CeilDiv(x0, scale), rx1 = CeilDiv(x1, scale);
        const int64_t ry0 = CeilDiv(y0, scale), ry1 = CeilDiv(y1, scale);
        if (rx0 >= rx1 || ry0 >= ry1) continue;
        const int pw = style.precinctWidth[r], ph = style.precinctHeight[r];
        precincts += Cells(rx0, rx1, pw) * Cells(ry0, ry1, ph);
        const int bw = std::min(style.blockWidth, r > 0 ? pw - 1 : pw);
        const int bh = std::min(style.blockHeight, r > 0 ? ph - 1 : ph);
        if (r == 0) {
            blocks += Cells(rx0, rx1, bw) * Cells(ry0, ry1, bh);
            continue;
        }
        // The three detail bands of this resolution, each offset by half
        // a step of the level above.
        const int64_t band = int64_t(1) << (n + 1), half = int64_t(1) << n;
        for (const auto& [ox, oy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
            const int64_t bx0 = CeilDiv(x0 - ox * half, band), bx1 = CeilDiv(x1 - ox * half, band);
            const int64_t by0 = CeilDiv(y0 - oy * half, band), by1 = CeilDiv(y1 - oy * half, band);
            blocks += Cells(bx0, bx1, bw) * Cells(by0, by1, bh);
        }
    }
}

} // namespace

bool MeasureJpeg2000Work(std::span<const uint8_t> s, Jpeg2000Work& out, std::string* error) {
    const auto damaged = [&] {
        return ImageFail(error, "JPEG-2000 headers cannot be followed (a coding style or a "
                                "tile-part is damaged)");
    };
    Grid grid;
    if (!ReadGrid(s, grid)) return damaged();
    Styles main;
    size_t at = ReadHeader(s, 4 + BigEndian(s, 4, 2), kSot, grid.components, main);
    if (at == 0 || main.layers < 0) return damaged();
    std::map<uint64_t, Styles> tiles; // only those whose tile-parts set styles
    while (s.size() >= at + 14 && BigEndian(s, at, 2) == kSot) {
        const uint64_t tile = BigEndian(s, at + 4, 2);
        const uint64_t length = BigEndian(s, at + 6, 4);
        Styles own;
        const size_t data = ReadHeader(s, at + 12, kSod, grid.components, own);
        if (data == 0 || tile >= grid.Tiles()) return damaged();
        if (own.layers > 0 || own.all.set ||
            std::any_of(std::begin(own.component), std::end(own.component),
                        [](const Style& c) { return c.set; })) {
            Styles& kept = tiles[tile];
            if (own.layers > 0) kept.layers = own.layers;
            if (own.all.set) kept.all = own.all;
            for (uint32_t c = 0; c < grid.components; ++c)
                if (own.component[c].set) kept.component[c] = own.component[c];
        }
        if (length == 0) break; // the last tile-part runs to the end
        if (length < 14 || length > s.size() - at) return damaged();
        at += size_t(length);
    }
    if (s.size() >= at + 2 && BigEndian(s, at, 2) != kSot && BigEndian(s, at, 2) != kEoc)
        return damaged();

    Jpeg2000Work work;
    for (uint64_t t = 0; t < grid.Tiles(); ++t) {
        const auto own = tiles.find(t);
        const Styles* tileStyles = own == tiles.end() ? nullptr : &own->second;
        const uint64_t p = t % grid.tilesAcross, q = t / grid.tilesAcross;
        const uint64_t tx0 = std::max<uint64_t>(grid.tileLeft + p * grid.tileWidth, grid.left);
        const uint64_t tx1 =
            std::min<uint64_t>(grid.tileLeft + (p + 1) * grid.tileWidth, grid.right);
        const uint64_t ty0 = std::max<uint64_t>(grid.tileTop + q * grid.tileHeight, grid.top);
        const uint64_t ty1 =
            std::min<uint64_t>(grid.tileTop + (q + 1) * grid.tileHeight, grid.bottom);
        const int layers = tileStyles && tileStyles->layers > 0 ? tileStyles->layers : main.layers;
        for (uint32_t c = 0; c < grid.components; ++c) {
            // A tile-part's styles come before the main header's, a
            // component's own before those of all components.
            const Style* style = &main.all;
            if (main.component[c].set) style = &main.component[c];
            if (tileStyles && tileStyles->all.set) style = &tileStyles->all;
            if (tileStyles && tileStyles->component[c].set) style = &tileStyles->component[c];
            if (!style->set) return damaged();
            uint64_t blocks = 0, precincts = 0;
            Count(*style, CeilDiv(int64_t(tx0), int64_t(grid.dx[c])),
                  CeilDiv(int64_t(ty0), int64_t(grid.dy[c])),
                  CeilDiv(int64_t(tx1), int64_t(grid.dx[c])),
                  CeilDiv(int64_t(ty1), int64_t(grid.dy[c])), blocks, precincts);
            work.blocks += blocks + precincts;
            work.steps += blocks * uint64_t(layers);
        }
        if (work.blocks > kMaxJpeg2000Blocks) { // enough to refuse it
            work.partial = t + 1 < grid.Tiles();
            break;
        }
    }
    out = work;
    return true;
}

bool CheckJpeg2000Work(std::span<const uint8_t> codeStream, std::string* error) {
    Jpeg2000Work work;
    if (!MeasureJpeg2000Work(codeStream, work, error)) return false;
    if (work.blocks > kMaxJpeg2000Blocks)
        return ImageFail(error, "the JPEG-2000 picture has " + std::to_string(work.blocks) +
                                    " code blocks and precincts" +
                                    (work.partial ? " or more" : "") + ", more than the " +
                                    std::to_string(kMaxJpeg2000Blocks) + " a picture may have");
    if (work.steps > kMaxJpeg2000Steps)
        return ImageFail(error, "the JPEG-2000 picture's layers of code blocks would take its "
                                "decoder " +
                                    std::to_string(work.steps) + " steps, more than the " +
                                    std::to_string(kMaxJpeg2000Steps) + " a picture may take");
    Jpeg2000Walk walk;
    if (!MeasureJpeg2000Walk(codeStream, walk, error, kMaxJpeg2000WalkSteps)) return false;
    if (walk.steps > kMaxJpeg2000WalkSteps)
        return ImageFail(error, "the JPEG-2000 picture's packets are arranged so that finding "
                                "them would take its decoder far longer than a picture may "
                                "take, as a damaged or deliberately costly file's are; encode "
                                "it again from the original picture");
    Jpeg2000Passes passes;
    if (!MeasureJpeg2000Passes(codeStream, passes, error)) return false;
    const uint64_t budget = Jpeg2000PassBudget(passes.dataBytes);
    if (passes.work > budget)
        return ImageFail(error, "the JPEG-2000 picture asks its decoder for more work than its " +
                                    std::to_string(passes.dataBytes) +
                                    " bytes of data can carry: its code blocks are given far "
                                    "more coding passes than their data holds, as a damaged or "
                                    "deliberately costly file's are; encode it again from the "
                                    "original picture");
    if (passes.work > passes.pictureWork)
        return ImageFail(error, "the JPEG-2000 picture asks its decoder for more work than any "
                                "real picture of its size and depth would: its code blocks are "
                                "given more coding passes than their samples' bits can need, as "
                                "a damaged or deliberately costly file's are; encode it again "
                                "from the original picture");
    return true;
}

} // namespace platform::image
