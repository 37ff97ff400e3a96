// Counting a JPEG-2000 code stream's code blocks, precincts and layers from
// its headers, as the decoder will set them up.
#include "platform/image/jpeg2000_work.h"

#include "platform/image/image_error.h"
#include "platform/image/jpeg2000_codestream.h"
#include "platform/image/jpeg2000_packets.h"
#include "platform/image/jpeg2000_tile_headers.h"
#include "platform/image/jpeg2000_walk.h"

#include <algorithm>

namespace platform::image {

namespace {

using namespace jpeg2000;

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

// Code blocks and precincts of one component of one tile, whose area on
// the component's grid is x0..x1, y0..y1.
void Count(const ComponentStyle& style, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
           uint64_t& blocks, uint64_t& precincts) {
    const int levels = int(style.resolutions) - 1;
    for (int r = 0; r <= levels; ++r) {
        const int n = levels - r;
        const int64_t scale = int64_t(1) << n;
        const int64_t rx0 = CeilDiv(x0, scale), rx1 = CeilDiv(x1, scale);
        const int64_t ry0 = CeilDiv(y0, scale), ry1 = CeilDiv(y1, scale);
        if (rx0 >= rx1 || ry0 >= ry1) continue;
        const int pw = style.precinctWidth[r], ph = style.precinctHeight[r];
        precincts += Cells(rx0, rx1, pw) * Cells(ry0, ry1, ph);
        const int bw = std::min(int(style.blockWidth), r > 0 ? pw - 1 : pw);
        const int bh = std::min(int(style.blockHeight), r > 0 ? ph - 1 : ph);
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
    // Every tile is set up with its coding styles as the decoder reads them:
    // the main header's, then those its tile-parts' headers say.
    TileHeaders headers;
    std::string why;
    if (!ReadTileHeaders(s, headers, why)) return damaged();
    const Grid& grid = headers.grid;
    Jpeg2000Work work;
    for (uint64_t t = 0; t < grid.Tiles(); ++t) {
        const auto own = headers.tiles.find(uint32_t(t));
        const Coding& coding = own == headers.tiles.end() ? headers.main : own->second.coding;
        const uint64_t p = t % grid.tilesAcross, q = t / grid.tilesAcross;
        const uint64_t tx0 = std::max<uint64_t>(grid.tileLeft + p * grid.tileWidth, grid.left);
        const uint64_t tx1 =
            std::min<uint64_t>(grid.tileLeft + (p + 1) * grid.tileWidth, grid.right);
        const uint64_t ty0 = std::max<uint64_t>(grid.tileTop + q * grid.tileHeight, grid.top);
        const uint64_t ty1 =
            std::min<uint64_t>(grid.tileTop + (q + 1) * grid.tileHeight, grid.bottom);
        for (uint32_t c = 0; c < grid.components; ++c) {
            const ComponentStyle& style = coding.component[c];
            if (style.resolutions == 0) return damaged();
            uint64_t blocks = 0, precincts = 0;
            Count(style, CeilDiv(int64_t(tx0), int64_t(grid.dx[c])),
                  CeilDiv(int64_t(ty0), int64_t(grid.dy[c])),
                  CeilDiv(int64_t(tx1), int64_t(grid.dx[c])),
                  CeilDiv(int64_t(ty1), int64_t(grid.dy[c])), blocks, precincts);
            work.blocks += blocks + precincts;
            work.steps += blocks * uint64_t(coding.layers);
        }
        if (work.blocks > kMaxJpeg2000Blocks) { // enough to refuse it
            work.partial = t + 1 < grid.Tiles();
            break;
        }
    }
    out = work;
    return true;
}

bool CheckJpeg2000Work(std::span<const uint8_t> codeStream, std::string* error,
                       Jpeg2000Passes* measured) {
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
    if (measured) *measured = passes;
    return true;
}

} // namespace platform::image
