// A JPEG-2000 tile's packet walk: its precinct grids as the decoder lays
// them out, the loops of the five progression orders as the decoder runs
// them (over each progression change in turn), and the count of their
// steps, taken from the loops' bounds alone.
#include "platform/image/jpeg2000_walk.h"

#include "platform/image/image_error.h"

#include <algorithm>

namespace platform::image {

namespace jpeg2000 {

namespace {

// Step counts saturate rather than wrap: positions across times positions
// down alone may pass 2^64.
uint64_t Add(uint64_t a, uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}
uint64_t Mul(uint64_t a, uint64_t b) {
    uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

// What a test for a precinct at a position and a packet weigh against a
// turn of the other loops, which costs the reader and the decoder together
// some three nanoseconds on one core: a test some fifty (divisions in
// both); a packet the reader some ten, and the decoder some fifty more
// only when the packet comes with a byte, which pays for it as data does.
constexpr uint64_t kPositionTestWeight = 16, kPacketWeight = 4;

// The positions along one side from `from` to `to` that a step of `step`
// stops at, the first at `from` itself, the others at its multiples.
uint64_t Positions(uint32_t from, uint32_t to, uint32_t step) {
    return from >= to ? 0 : 1 + (uint64_t(to) - 1) / step - uint64_t(from) / step;
}

} // namespace

PacketWalk::PacketWalk(const Grid& grid, uint32_t tile, const Coding& coding)
    : grid_(grid), coding_(coding) {
    const uint32_t p = tile % grid.tilesAcross, q = tile / grid.tilesAcross;
    const uint64_t tx = uint64_t(grid.tileLeft) + uint64_t(p) * grid.tileWidth;
    const uint64_t ty = uint64_t(grid.tileTop) + uint64_t(q) * grid.tileHeight;
    area_.x0 = uint32_t(std::max<uint64_t>(tx, grid.left));
    area_.y0 = uint32_t(std::max<uint64_t>(ty, grid.top));
    area_.x1 = uint32_t(std::min<uint64_t>(tx + grid.tileWidth, grid.right));
    area_.y1 = uint32_t(std::min<uint64_t>(ty + grid.tileHeight, grid.bottom));
}

bool PacketWalk::Lay(std::string& why) {
    if (area_.x1 <= area_.x0 || area_.y1 <= area_.y0) return why = "a tile has no pixels", false;
    for (uint32_t c = 0; c < grid_.components; ++c) {
        const ComponentStyle& style = coding_.component[c];
        if (style.resolutions == 0) return why = "a component has no coding style", false;
        const int64_t tcx0 = CeilDiv(area_.x0, grid_.dx[c]), tcy0 = CeilDiv(area_.y0, grid_.dy[c]);
        const int64_t tcx1 = CeilDiv(area_.x1, grid_.dx[c]), tcy1 = CeilDiv(area_.y1, grid_.dy[c]);
        for (uint32_t r = 0; r < style.resolutions; ++r) {
            PrecinctGrid& res = precincts_[c][r];
            const uint32_t level = style.resolutions - 1 - r;
            res.x0 = CeilDivPow2(tcx0, level), res.y0 = CeilDivPow2(tcy0, level);
            res.x1 = CeilDivPow2(tcx1, level), res.y1 = CeilDivPow2(tcy1, level);
            const uint32_t pdx = style.precinctWidth[r], pdy = style.precinctHeight[r];
            res.widthExp = pdx, res.heightExp = pdy;
            res.firstX = FloorDivPow2(res.x0, pdx) << pdx;
            res.firstY = FloorDivPow2(res.y0, pdy) << pdy;
            const int64_t px1 = CeilDivPow2(res.x1, pdx) << pdx;
            const int64_t py1 = CeilDivPow2(res.y1, pdy) << pdy;
            if (px1 > INT32_MAX || py1 > INT32_MAX)
                return why = "a precinct lies beyond the grid", false;
            res.across = res.x0 == res.x1 ? 0 : uint32_t((px1 - res.firstX) >> pdx);
            res.down = res.y0 == res.y1 ? 0 : uint32_t((py1 - res.firstY) >> pdy);
        }
    }
    return true;
}

// The progressions the decoder follows, in turn: the tile's progression
// changes, or its progression order over all of it; none beyond the
// tile's layers.
std::vector<Progression> PacketWalk::Progressions() const {
    std::vector<Progression> progressions = coding_.changes;
    if (progressions.empty()) {
        uint32_t most = 0;
        for (uint32_t c = 0; c < grid_.components; ++c)
            most = std::max(most, coding_.component[c].resolutions);
        progressions.push_back({coding_.order, 0, 0, coding_.layers, most, grid_.components});
    }
    for (Progression& progression : progressions)
        progression.layers = std::min(progression.layers, coding_.layers);
    return progressions;
}

// The decoder reads nothing more of a progression it cannot follow, and
// goes on with the next.
bool PacketWalk::Followed(const Progression& g) const {
    return g.comp0 < grid_.components && g.comp1 <= grid_.components && g.order <= kCprl;
}

// ---- counting

uint64_t PacketWalk::Steps(uint64_t limit) const {
    uint64_t steps = 0;
    for (const Progression& g : Progressions()) {
        steps = Add(steps, 1);
        if (Followed(g)) steps = Add(steps, StepsOf(g));
        if (steps > limit) return steps;
    }
    // The packets themselves, each read once whichever progression finds it.
    uint64_t precincts = 0;
    for (uint32_t c = 0; c < grid_.components; ++c)
        for (uint32_t r = 0; r < coding_.component[c].resolutions; ++r)
            precincts = Add(precincts, precincts_[c][r].Count());
    return Add(steps, Mul(kPacketWeight, Mul(precincts, coding_.layers)));
}

// The steps of the loops Follow runs for one progression: each loop's
// turns are the product of the ranges of the loops around it and its own;
// the innermost turns of the position-driven orders test for a precinct,
// and each precinct found is asked for each layer of the progression.
uint64_t PacketWalk::StepsOf(const Progression& g) const {
    const uint64_t layers = g.layers;
    const uint64_t resolutions = g.res1 > g.res0 ? g.res1 - g.res0 : 0;
    const uint64_t components = g.comp1 > g.comp0 ? g.comp1 - g.comp0 : 0;
    const uint64_t found = Mul(layers, Found(g));
    switch (g.order) {
    case kLrcp:
        return Add(Mul(layers, 1 + resolutions * (1 + components)), found);
    case kRlcp:
        return Add(Mul(resolutions, 1 + layers * (1 + components)), found);
    case kCprl: {
        uint64_t steps = found;
        for (uint32_t c = g.comp0; c < g.comp1; ++c)
            steps = Add(steps, Add(1, SweepSteps(g, c, c + 1)));
        return steps;
    }
    default:
        return Add(SweepSteps(g, g.comp0, g.comp1), found);
    }
}

// The steps of one sweep of the positions over components c0 to c1.
uint64_t PacketWalk::SweepSteps(const Progression& g, uint32_t c0, uint32_t c1) const {
    const bool own = g.order == kCprl; // positions of the component swept, or of all
    uint64_t across = 0, down = 0;
    if (!PositionsOf(own ? c0 : 0, own ? c1 : grid_.components, across, down)) return 0;
    // The resolutions of the components the progression covers: at each
    // position each is tested for a precinct.
    uint64_t covered = 0;
    for (uint32_t c = c0; c < c1; ++c) {
        const uint32_t end = std::min(g.res1, coding_.component[c].resolutions);
        covered += end > g.res0 ? end - g.res0 : 0;
    }
    const uint64_t tests = Mul(Mul(across, down), covered);
    const uint64_t components = c1 > c0 ? c1 - c0 : 0;
    uint64_t turns = 0;
    if (g.order == kRpcl) {
        // Resolutions, positions down and across, then every component,
        // tested where it has the resolution.
        const uint64_t resolutions = g.res1 > g.res0 ? g.res1 - g.res0 : 0;
        turns = Mul(resolutions, Add(1, Mul(down, Add(1, Mul(across, 1 + components)))));
    } else {
        // Positions down and across, then each component and each of its
        // covered resolutions, all tested.
        turns = Mul(down, Add(1, Mul(across, 1 + components + covered)));
    }
    return Add(turns, Mul(kPositionTestWeight - 1, tests));
}

// The precincts within the progression's components and resolutions:
// each is found once by each progression that covers it.
uint64_t PacketWalk::Found(const Progression& g) const {
    uint64_t found = 0;
    for (uint32_t c = g.comp0; c < g.comp1; ++c)
        for (uint32_t r = g.res0; r < std::min(g.res1, coding_.component[c].resolutions); ++r)
            found = Add(found, precincts_[c][r].Count());
    return found;
}

// The positions across and down the tile that the position-driven orders
// step through for components c0 to c1; false when they step through none.
bool PacketWalk::PositionsOf(uint32_t c0, uint32_t c1, uint64_t& across, uint64_t& down) const {
    const uint32_t stepX = PositionStep(c0, c1, true), stepY = PositionStep(c0, c1, false);
    if (stepX == 0 || stepY == 0) return false;
    across = Positions(area_.x0, area_.x1, stepX);
    down = Positions(area_.y0, area_.y1, stepY);
    return true;
}

// ---- walking

// The smallest step of any precinct on the reference grid, across or
// down, over the components given (the decoder's position step).
uint32_t PacketWalk::PositionStep(uint32_t c0, uint32_t c1, bool across) const {
    uint32_t step = 0;
    for (uint32_t c = c0; c < c1; ++c) {
        const ComponentStyle& style = coding_.component[c];
        const uint32_t d = across ? grid_.dx[c] : grid_.dy[c];
        for (uint32_t r = 0; r < style.resolutions; ++r) {
            const uint32_t e = (across ? style.precinctWidth[r] : style.precinctHeight[r]) +
                               style.resolutions - 1 - r;
            if (e < 32 && d <= UINT32_MAX / (1u << e)) {
                const uint32_t s = d * (1u << e);
                step = step == 0 ? s : std::min(step, s);
            }
        }
    }
    return step;
}

// The precinct of (c, r) that starts at the reference grid position
// (x, y), as the position-driven progressions find it; false when none.
bool PacketWalk::PrecinctAt(uint32_t c, uint32_t r, uint32_t x, uint32_t y,
                            uint32_t& precinct) const {
    const ComponentStyle& style = coding_.component[c];
    if (r >= style.resolutions) return false;
    const PrecinctGrid& res = precincts_[c][r];
    const uint32_t level = style.resolutions - 1 - r;
    const uint32_t dx = grid_.dx[c], dy = grid_.dy[c];
    if (level >= 32 || ((dx << level) >> level) != dx || ((dy << level) >> level) != dy ||
        (dx << level) > uint32_t(INT32_MAX) || (dy << level) > uint32_t(INT32_MAX))
        return false;
    const uint32_t trx0 = CeilDiv(area_.x0, dx << level), try0 = CeilDiv(area_.y0, dy << level);
    const uint32_t trx1 = CeilDiv(area_.x1, dx << level), try1 = CeilDiv(area_.y1, dy << level);
    const uint32_t rpx = res.widthExp + level, rpy = res.heightExp + level;
    if (rpx >= 31 || ((dx << rpx) >> rpx) != dx || rpy >= 31 || ((dy << rpy) >> rpy) != dy)
        return false;
    if (!(y % (dy << rpy) == 0 || (y == area_.y0 && ((try0 << level) % (1u << rpy))))) return false;
    if (!(x % (dx << rpx) == 0 || (x == area_.x0 && ((trx0 << level) % (1u << rpx))))) return false;
    if (res.across == 0 || res.down == 0) return false;
    if (trx0 == trx1 || try0 == try1) return false;
    const uint32_t i = (CeilDiv(x, dx << level) >> res.widthExp) - (trx0 >> res.widthExp);
    const uint32_t j = (CeilDiv(y, dy << level) >> res.heightExp) - (try0 >> res.heightExp);
    precinct = i + j * res.across;
    return true;
}

bool PacketWalk::Walk(const Visit& visit) const {
    for (const Progression& g : Progressions())
        if (Followed(g) && !Follow(g, visit)) return false;
    return true;
}

bool PacketWalk::Follow(const Progression& g, const Visit& visit) const {
    const auto precinctsOf = [&](uint32_t c, uint32_t r) -> uint64_t {
        return r < coding_.component[c].resolutions ? precincts_[c][r].Count() : 0;
    };
    switch (g.order) {
    case kLrcp:
        for (uint32_t l = 0; l < g.layers; ++l)
            for (uint32_t r = g.res0; r < g.res1; ++r)
                for (uint32_t c = g.comp0; c < g.comp1; ++c)
                    for (uint64_t p = 0; p < precinctsOf(c, r); ++p)
                        if (!visit(c, r, uint32_t(p), l + 1)) return false;
        return true;
    case kRlcp:
        for (uint32_t r = g.res0; r < g.res1; ++r)
            for (uint32_t l = 0; l < g.layers; ++l)
                for (uint32_t c = g.comp0; c < g.comp1; ++c)
                    for (uint64_t p = 0; p < precinctsOf(c, r); ++p)
                        if (!visit(c, r, uint32_t(p), l + 1)) return false;
        return true;
    case kCprl:
        for (uint32_t c = g.comp0; c < g.comp1; ++c)
            if (!Sweep(g, c, c + 1, visit)) return false;
        return true;
    default:
        return Sweep(g, g.comp0, g.comp1, visit);
    }
}

// One sweep of the positions over components c0 to c1.
bool PacketWalk::Sweep(const Progression& g, uint32_t c0, uint32_t c1, const Visit& visit) const {
    const uint32_t positionsOf0 = g.order == kCprl ? c0 : 0;
    const uint32_t positionsOf1 = g.order == kCprl ? c1 : grid_.components;
    const uint32_t stepX = PositionStep(positionsOf0, positionsOf1, true);
    const uint32_t stepY = PositionStep(positionsOf0, positionsOf1, false);
    if (stepX == 0 || stepY == 0) return true; // the decoder reads no packet
    // Positions step to the next multiple of the step, in 64 bits so that
    // the last step cannot wrap around.
    const auto next = [](uint64_t v, uint32_t step) { return v + (step - v % step); };
    const auto at = [&](uint32_t c, uint32_t r, uint64_t x, uint64_t y) {
        uint32_t p = 0;
        return !PrecinctAt(c, r, uint32_t(x), uint32_t(y), p) || visit(c, r, p, g.layers);
    };
    if (g.order == kRpcl) {
        for (uint32_t r = g.res0; r < g.res1; ++r)
            for (uint64_t y = area_.y0; y < area_.y1; y = next(y, stepY))
                for (uint64_t x = area_.x0; x < area_.x1; x = next(x, stepX))
                    for (uint32_t c = c0; c < c1; ++c)
                        if (!at(c, r, x, y)) return false;
        return true;
    }
    for (uint64_t y = area_.y0; y < area_.y1; y = next(y, stepY))
        for (uint64_t x = area_.x0; x < area_.x1; x = next(x, stepX))
            for (uint32_t c = c0; c < c1; ++c)
                for (uint32_t r = g.res0; r < std::min(g.res1, coding_.component[c].resolutions);
                     ++r)
                    if (!at(c, r, x, y)) return false;
    return true;
}

bool CountJpeg2000Walk(const TileHeaders& headers, uint64_t limit, Jpeg2000Walk& out,
                       std::string& why) {
    Jpeg2000Walk walk;
    for (uint32_t index : headers.order) {
        PacketWalk tile(headers.grid, index, headers.tiles.at(index).coding);
        if (!tile.Lay(why)) return false;
        walk.steps = Add(walk.steps, tile.Steps(limit - std::min(limit, walk.steps)));
        if (walk.steps > limit) break;
    }
    out = walk;
    return true;
}

} // namespace jpeg2000

bool MeasureJpeg2000Walk(std::span<const uint8_t> codeStream, Jpeg2000Walk& out, std::string* error,
                         uint64_t limit) {
    jpeg2000::TileHeaders headers;
    std::string why;
    if (!jpeg2000::ReadTileHeaders(codeStream, headers, why) ||
        !jpeg2000::CountJpeg2000Walk(headers, limit, out, why))
        return ImageFail(error, "the JPEG-2000 picture's packets cannot be followed (" + why + ")");
    return true;
}

} // namespace platform::image
