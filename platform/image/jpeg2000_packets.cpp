// Reading a JPEG-2000 code stream's packet headers the way the decoder
// reads them, to count the coding passes they give each code block: the
// code blocks and precincts are laid out per tile as the decoder lays them
// out, packets are visited in its progression order (and its progression
// changes), and each header's bits are read with its bit stuffing, tag
// trees, pass counts, length indicators and segment rules. Packet bodies
// are only stepped over.
#include "platform/image/jpeg2000_packets.h"

#include "platform/image/image_error.h"
#include "platform/image/jpeg2000_codestream.h"
#include "platform/image/jpeg2000_pass_price.h"

#include <algorithm>
#include <map>
#include <vector>

namespace platform::image {

namespace {

using namespace jpeg2000;

constexpr uint32_t kSop = 0xFF91, kEph = 0xFF92, kPoc = 0xFF5F, kPpm = 0xFF60, kPpt = 0xFF61;
constexpr uint32_t kRgn = 0xFF5E;
constexpr int kMaxResolutions = 33;

// Coding style bits (Scod) and code-block style bits that change how a
// block's passes fall into segments.
constexpr uint8_t kPrecincts = 0x01, kSopMarkers = 0x02, kEphMarkers = 0x04;
constexpr uint8_t kBypass = 0x01, kTerminateAll = 0x04, kHighThroughput = 0x40, kMixed = 0x80;

// Bounds on this reader's own work, far above what pictures within the
// bounds of jpeg2000_work.h need: code blocks of a tile, and positions the
// position-driven progressions step through.
constexpr uint64_t kMostBlocksOfATile = uint64_t(1) << 21;
constexpr uint64_t kMostPositions = uint64_t(1) << 24;

enum Order : int { kLrcp, kRlcp, kRpcl, kPcrl, kCprl };

struct ComponentStyle {
    uint32_t resolutions = 0;
    uint32_t blockWidth = 0, blockHeight = 0; // exponents
    uint8_t blockStyle = 0;
    uint8_t precinctWidth[kMaxResolutions] = {}, precinctHeight[kMaxResolutions] = {};
};

struct Progression {
    int order = 0;
    uint32_t res0 = 0, comp0 = 0, layers = 0, res1 = 0, comp1 = 0;
};

// A tile's coding parameters: the main header's, then its tile-part
// headers' markers applied in the order they come, as the decoder does.
struct Coding {
    bool set = false;
    uint8_t style = 0;
    int order = 0;
    uint32_t layers = 0;
    ComponentStyle component[kMaxComponents];
    // Regions of interest shift their samples up this many bit-planes; a
    // coding style said later keeps them.
    uint32_t roiShift[kMaxComponents] = {};
    std::vector<Progression> changes;
};

struct Tile {
    bool seen = false;
    Coding coding;
    std::vector<std::span<const uint8_t>> parts;
    std::map<uint32_t, std::span<const uint8_t>> packed; // PPT by Zppt
};

int64_t CeilDivPow2(int64_t a, uint32_t e) {
    return (a + (int64_t(1) << e) - 1) >> e;
}
int64_t FloorDivPow2(int64_t a, uint32_t e) {
    return a >> e;
}
uint32_t CeilDiv(uint32_t a, uint32_t d) {
    return uint32_t((uint64_t(a) + d - 1) / d);
}

// ---- headers

// SPcod or SPcoc from `at` to `end`.
bool ReadStyle(std::span<const uint8_t> s, size_t at, size_t end, bool precincts,
               ComponentStyle& out) {
    if (end < at + 5) return false;
    ComponentStyle style;
    style.resolutions = s[at] + 1u;
    style.blockWidth = s[at + 1] + 2u;
    style.blockHeight = s[at + 2] + 2u;
    style.blockStyle = s[at + 3];
    if (style.resolutions > kMaxResolutions || style.blockWidth > 10 || style.blockHeight > 10 ||
        style.blockWidth + style.blockHeight > 12 || (style.blockStyle & kMixed) || s[at + 4] > 1)
        return false;
    if (precincts && end < at + 5 + style.resolutions) return false;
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
                uint32_t components, Coding& coding,
                std::map<uint32_t, std::span<const uint8_t>>* packed) {
    const size_t body = at + 4;
    if (marker == kCod) {
        if (end < body + 5) return false;
        const uint8_t style = s[body];
        if ((style & ~(kPrecincts | kSopMarkers | kEphMarkers)) || s[body + 1] > kCprl)
            return false;
        ComponentStyle all;
        if (!ReadStyle(s, body + 5, end, (style & kPrecincts) != 0, all)) return false;
        coding.set = true;
        coding.style = style;
        coding.order = s[body + 1];
        coding.layers = BigEndian(s, body + 2, 2);
        if (coding.layers == 0) return false;
        for (uint32_t c = 0; c < components; ++c)
            coding.component[c] = all;
        return true;
    }
    if (marker == kCoc) {
        if (end < body + 2 || s[body] >= components) return false;
        return ReadStyle(s, body + 2, end, (s[body + 1] & kPrecincts) != 0,
                         coding.component[s[body]]);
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
    if ((marker == kPpm || marker == kPpt) && packed) {
        if (end < body + 1 || packed->count(s[body])) return false;
        (*packed)[s[body]] = s.subspan(body + 1, end - body - 1);
    }
    return true;
}

// The markers of a header from `at` up to the marker `stop`. Returns where
// `stop` is, 0 when the header cannot be followed.
size_t ReadHeader(std::span<const uint8_t> s, size_t at, uint32_t stop, uint32_t components,
                  Coding& coding, std::map<uint32_t, std::span<const uint8_t>>* packed) {
    return ReadHeaderSegments(s, at, stop, [&](uint32_t marker, size_t start, size_t end) {
        return ReadMarker(s, start, end, marker, components, coding, packed);
    });
}

// ---- packet header bits

// The decoder's bit reader: after a byte 0xFF only seven bits of the next
// count, and bits past the end read as zero.
class Bits {
public:
    explicit Bits(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint32_t Bit() {
        if (count_ == 0) ByteIn();
        --count_;
        return (buffer_ >> count_) & 1;
    }
    uint32_t Read(uint32_t n) {
        uint32_t value = 0;
        for (uint32_t i = n; i-- > 0;)
            value |= Bit() << i;
        return value;
    }
    // To the next byte; a header ending in 0xFF takes the byte after it.
    bool Align() {
        bool ok = true;
        if ((buffer_ & 0xFF) == 0xFF) ok = ByteIn();
        count_ = 0;
        return ok;
    }
    size_t Used() const { return position_; }

private:
    bool ByteIn() {
        buffer_ = (buffer_ << 8) & 0xFFFF;
        count_ = buffer_ == 0xFF00 ? 7 : 8;
        if (position_ >= bytes_.size()) return false;
        buffer_ |= bytes_[position_++];
        return true;
    }

    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
    uint32_t buffer_ = 0;
    uint32_t count_ = 0;
};

// A tag tree over w x h leaves, as the decoder keeps it.
class TagTree {
public:
    TagTree() = default;
    TagTree(uint32_t w, uint32_t h) {
        if (uint64_t(w) * h == 0) return;
        std::vector<std::pair<uint32_t, uint32_t>> levels;
        for (uint32_t lw = w, lh = h;; lw = (lw + 1) / 2, lh = (lh + 1) / 2) {
            levels.push_back({lw, lh});
            if (uint64_t(lw) * lh <= 1) break;
        }
        size_t total = 0;
        for (const auto& [lw, lh] : levels)
            total += size_t(lw) * lh;
        parent_.assign(total, -1);
        size_t start = 0;
        for (size_t l = 0; l + 1 < levels.size(); ++l) {
            const auto [lw, lh] = levels[l];
            const size_t next = start + size_t(lw) * lh;
            const uint32_t pw = levels[l + 1].first;
            for (uint32_t y = 0; y < lh; ++y)
                for (uint32_t x = 0; x < lw; ++x)
                    parent_[start + size_t(y) * lw + x] =
                        int32_t(next + size_t(y / 2) * pw + x / 2);
            start = next;
        }
        Reset();
    }
    void Reset() {
        value_.assign(parent_.size(), 999);
        low_.assign(parent_.size(), 0);
    }
    // Whether the leaf's value is below the threshold, reading what it takes.
    bool Decode(Bits& bits, uint32_t leaf, int32_t threshold) {
        int32_t path[32];
        int depth = 0;
        for (int32_t node = int32_t(leaf); node >= 0 && depth < 32; node = parent_[size_t(node)])
            path[depth++] = node;
        int32_t low = 0, node = 0;
        for (int i = depth - 1; i >= 0; --i) {
            node = path[i];
            if (low > low_[size_t(node)])
                low_[size_t(node)] = low;
            else
                low = low_[size_t(node)];
            while (low < threshold && low < value_[size_t(node)]) {
                if (bits.Bit())
                    value_[size_t(node)] = low;
                else
                    ++low;
            }
            low_[size_t(node)] = low;
        }
        return value_[size_t(node)] < threshold;
    }

private:
    std::vector<int32_t> parent_, value_, low_;
};

uint32_t PassCount(Bits& bits) {
    if (!bits.Bit()) return 1;
    if (!bits.Bit()) return 2;
    uint32_t n = bits.Read(2);
    if (n != 3) return 3 + n;
    n = bits.Read(5);
    if (n != 31) return 6 + n;
    return 37 + bits.Read(7);
}

// ---- one tile

struct Block {
    uint32_t width = 0, height = 0; // samples across and down
    uint32_t passes = 0;            // given it so far
    uint32_t segments = 0;          // 0: not yet included
    uint32_t lastPasses = 0;        // passes of its last segment
    uint32_t lastMaxPasses = 0;
    uint32_t lengthBits = 3;
};

// The code blocks of one band of one precinct.
struct PrecinctBand {
    uint32_t width = 0, height = 0; // in code blocks
    size_t first = 0;               // its first block in the tile's list
    TagTree inclusion, zeroPlanes;
};

struct Resolution {
    uint32_t precinctWidthExp = 0, precinctHeightExp = 0;
    uint32_t precinctsAcross = 0, precinctsDown = 0;
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int bands = 0;
    bool bandEmpty[3] = {};
    std::vector<PrecinctBand> precincts; // precinct by precinct, its bands in order
    std::vector<uint32_t> layersDone;    // per precinct: packets read so far
};

class TileReader {
public:
    TileReader(const Grid& grid, uint32_t index, const Coding& coding, std::string* error)
        : grid_(grid), coding_(coding), error_(error) {
        const uint32_t p = index % grid.tilesAcross, q = index / grid.tilesAcross;
        const uint64_t tx = uint64_t(grid.tileLeft) + uint64_t(p) * grid.tileWidth;
        const uint64_t ty = uint64_t(grid.tileTop) + uint64_t(q) * grid.tileHeight;
        x0_ = uint32_t(std::max<uint64_t>(tx, grid.left));
        y0_ = uint32_t(std::max<uint64_t>(ty, grid.top));
        x1_ = uint32_t(std::min<uint64_t>(tx + grid.tileWidth, grid.right));
        y1_ = uint32_t(std::min<uint64_t>(ty + grid.tileHeight, grid.bottom));
    }

    bool Lay() {
        if (x1_ <= x0_ || y1_ <= y0_) return Fail("a tile has no pixels");
        for (uint32_t c = 0; c < grid_.components; ++c)
            if (!LayComponent(c)) return false;
        return true;
    }

    // Reads every packet of the tile whose data is `data`, its packet
    // headers coming from `headers` when packed (advanced past them).
    bool Read(std::span<const uint8_t> data, std::span<const uint8_t>* headers,
              Jpeg2000Passes& passes) {
        data_ = data;
        headers_ = headers;
        passes_ = &passes;
        std::vector<Progression> progressions = coding_.changes;
        if (progressions.empty()) {
            uint32_t most = 0;
            for (uint32_t c = 0; c < grid_.components; ++c)
                most = std::max(most, coding_.component[c].resolutions);
            progressions.push_back({coding_.order, 0, 0, coding_.layers, most, grid_.components});
        }
        for (Progression& progression : progressions) {
            progression.layers = std::min(progression.layers, coding_.layers);
            // The decoder reads nothing more of a progression it cannot
            // follow, and goes on with the next.
            if (progression.comp0 >= grid_.components || progression.comp1 > grid_.components ||
                progression.order > kCprl)
                continue;
            if (!Follow(progression)) return false;
        }
        return true;
    }

private:
    bool Fail(const std::string& why) { return ImageFail(error_, why), false; }

    bool LayComponent(uint32_t c) {
        const ComponentStyle& style = coding_.component[c];
        if (style.resolutions == 0) return Fail("a component has no coding style");
        const int64_t tcx0 = CeilDiv(x0_, grid_.dx[c]), tcy0 = CeilDiv(y0_, grid_.dy[c]);
        const int64_t tcx1 = CeilDiv(x1_, grid_.dx[c]), tcy1 = CeilDiv(y1_, grid_.dy[c]);
        auto& resolutions = components_[c];
        resolutions.resize(style.resolutions);
        for (uint32_t r = 0; r < style.resolutions; ++r) {
            Resolution& res = resolutions[r];
            const uint32_t level = style.resolutions - 1 - r;
            res.x0 = CeilDivPow2(tcx0, level), res.y0 = CeilDivPow2(tcy0, level);
            res.x1 = CeilDivPow2(tcx1, level), res.y1 = CeilDivPow2(tcy1, level);
            const uint32_t pdx = style.precinctWidth[r], pdy = style.precinctHeight[r];
            res.precinctWidthExp = pdx, res.precinctHeightExp = pdy;
            const int64_t px0 = FloorDivPow2(res.x0, pdx) << pdx;
            const int64_t py0 = FloorDivPow2(res.y0, pdy) << pdy;
            const int64_t px1 = CeilDivPow2(res.x1, pdx) << pdx;
            const int64_t py1 = CeilDivPow2(res.y1, pdy) << pdy;
            if (px1 > INT32_MAX || py1 > INT32_MAX) return Fail("a precinct lies beyond the grid");
            res.precinctsAcross = res.x0 == res.x1 ? 0 : uint32_t((px1 - px0) >> pdx);
            res.precinctsDown = res.y0 == res.y1 ? 0 : uint32_t((py1 - py0) >> pdy);
            const uint64_t precincts = uint64_t(res.precinctsAcross) * res.precinctsDown;
            if (precincts > kMostBlocksOfATile) return Fail("a tile has too many precincts");
            res.bands = r == 0 ? 1 : 3;
            const int64_t groupX0 = r == 0 ? px0 : CeilDivPow2(px0, 1);
            const int64_t groupY0 = r == 0 ? py0 : CeilDivPow2(py0, 1);
            const uint32_t groupW = r == 0 ? pdx : pdx - 1, groupH = r == 0 ? pdy : pdy - 1;
            const uint32_t cbw = std::min(style.blockWidth, groupW);
            const uint32_t cbh = std::min(style.blockHeight, groupH);
            int64_t band[3][4];
            for (int b = 0; b < res.bands; ++b) {
                if (r == 0) {
                    band[b][0] = res.x0, band[b][1] = res.y0, band[b][2] = res.x1,
                    band[b][3] = res.y1;
                } else {
                    const int number = b + 1;
                    const int64_t ox = int64_t(number & 1) << level;
                    const int64_t oy = int64_t(number >> 1) << level;
                    band[b][0] = CeilDivPow2(tcx0 - ox, level + 1);
                    band[b][1] = CeilDivPow2(tcy0 - oy, level + 1);
                    band[b][2] = CeilDivPow2(tcx1 - ox, level + 1);
                    band[b][3] = CeilDivPow2(tcy1 - oy, level + 1);
                }
                res.bandEmpty[b] = band[b][2] == band[b][0] || band[b][3] == band[b][1];
            }
            res.precincts.resize(size_t(precincts) * size_t(res.bands));
            res.layersDone.assign(size_t(precincts), 0);
            for (uint64_t p = 0; p < precincts; ++p) {
                const int64_t gx0 = groupX0 + (int64_t(p % res.precinctsAcross) << groupW);
                const int64_t gy0 = groupY0 + (int64_t(p / res.precinctsAcross) << groupH);
                for (int b = 0; b < res.bands; ++b) {
                    const int64_t prx0 = std::max(gx0, band[b][0]);
                    const int64_t pry0 = std::max(gy0, band[b][1]);
                    const int64_t prx1 = std::min(gx0 + (int64_t(1) << groupW), band[b][2]);
                    const int64_t pry1 = std::min(gy0 + (int64_t(1) << groupH), band[b][3]);
                    const int64_t bx0 = FloorDivPow2(prx0, cbw) << cbw;
                    const int64_t by0 = FloorDivPow2(pry0, cbh) << cbh;
                    const int64_t bx1 = CeilDivPow2(prx1, cbw) << cbw;
                    const int64_t by1 = CeilDivPow2(pry1, cbh) << cbh;
                    PrecinctBand& pb = res.precincts[size_t(p) * size_t(res.bands) + size_t(b)];
                    pb.width = bx1 > bx0 ? uint32_t((bx1 - bx0) >> cbw) : 0;
                    pb.height = by1 > by0 ? uint32_t((by1 - by0) >> cbh) : 0;
                    pb.first = blocks_.size();
                    if (blocks_.size() + uint64_t(pb.width) * pb.height > kMostBlocksOfATile)
                        return Fail("a tile has too many code blocks");
                    for (uint32_t j = 0; j < pb.height; ++j)
                        for (uint32_t i = 0; i < pb.width; ++i) {
                            const int64_t cx0 = bx0 + (int64_t(i) << cbw);
                            const int64_t cy0 = by0 + (int64_t(j) << cbh);
                            const int64_t w =
                                std::min(cx0 + (int64_t(1) << cbw), prx1) - std::max(cx0, prx0);
                            const int64_t h =
                                std::min(cy0 + (int64_t(1) << cbh), pry1) - std::max(cy0, pry0);
                            Block block;
                            if (w > 0 && h > 0)
                                block.width = uint32_t(w), block.height = uint32_t(h);
                            blocks_.push_back(block);
                        }
                    pb.inclusion = TagTree(pb.width, pb.height);
                    pb.zeroPlanes = TagTree(pb.width, pb.height);
                }
            }
        }
        return true;
    }

    // The smallest step of any precinct on the reference grid, across or
    // down, over the components given (the decoder's position step).
    uint32_t PositionStep(uint32_t c0, uint32_t c1, bool across) const {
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
    bool PrecinctAt(uint32_t c, uint32_t r, uint32_t x, uint32_t y, uint32_t& precinct) const {
        const ComponentStyle& style = coding_.component[c];
        if (r >= style.resolutions) return false;
        const Resolution& res = components_[c][r];
        const uint32_t level = style.resolutions - 1 - r;
        const uint32_t dx = grid_.dx[c], dy = grid_.dy[c];
        if (level >= 32 || ((dx << level) >> level) != dx || ((dy << level) >> level) != dy ||
            (dx << level) > uint32_t(INT32_MAX) || (dy << level) > uint32_t(INT32_MAX))
            return false;
        const uint32_t trx0 = CeilDiv(x0_, dx << level), try0 = CeilDiv(y0_, dy << level);
        const uint32_t trx1 = CeilDiv(x1_, dx << level), try1 = CeilDiv(y1_, dy << level);
        const uint32_t rpx = res.precinctWidthExp + level, rpy = res.precinctHeightExp + level;
        if (rpx >= 31 || ((dx << rpx) >> rpx) != dx || rpy >= 31 || ((dy << rpy) >> rpy) != dy)
            return false;
        if (!(y % (dy << rpy) == 0 || (y == y0_ && ((try0 << level) % (1u << rpy))))) return false;
        if (!(x % (dx << rpx) == 0 || (x == x0_ && ((trx0 << level) % (1u << rpx))))) return false;
        if (res.precinctsAcross == 0 || res.precinctsDown == 0) return false;
        if (trx0 == trx1 || try0 == try1) return false;
        const uint32_t i =
            (CeilDiv(x, dx << level) >> res.precinctWidthExp) - (trx0 >> res.precinctWidthExp);
        const uint32_t j =
            (CeilDiv(y, dy << level) >> res.precinctHeightExp) - (try0 >> res.precinctHeightExp);
        precinct = i + j * res.precinctsAcross;
        return true;
    }

    // The packets of (c, r, p) up to the progression's last layer that
    // were not read before.
    bool Layers(uint32_t c, uint32_t r, uint32_t p, uint32_t layers) {
        Resolution& res = components_[c][r];
        if (p >= res.layersDone.size()) return Fail("a packet names a precinct there is not");
        while (res.layersDone[p] < layers) {
            const uint32_t layer = res.layersDone[p]++;
            if (!Packet(c, r, p, layer)) return false;
        }
        return true;
    }

    bool Follow(const Progression& g) {
        const auto inResolution = [&](uint32_t c, uint32_t r) {
            return r < coding_.component[c].resolutions;
        };
        const auto precinctsOf = [&](uint32_t c, uint32_t r) {
            const Resolution& res = components_[c][r];
            return res.precinctsAcross * res.precinctsDown;
        };
        switch (g.order) {
        case kLrcp:
            for (uint32_t l = 0; l < g.layers; ++l)
                for (uint32_t r = g.res0; r < g.res1; ++r)
                    for (uint32_t c = g.comp0; c < g.comp1; ++c)
                        if (inResolution(c, r))
                            for (uint32_t p = 0; p < precinctsOf(c, r); ++p)
                                if (!Layers(c, r, p, l + 1)) return false;
            return true;
        case kRlcp:
            for (uint32_t r = g.res0; r < g.res1; ++r)
                for (uint32_t l = 0; l < g.layers; ++l)
                    for (uint32_t c = g.comp0; c < g.comp1; ++c)
                        if (inResolution(c, r))
                            for (uint32_t p = 0; p < precinctsOf(c, r); ++p)
                                if (!Layers(c, r, p, l + 1)) return false;
            return true;
        default:
            return FollowPositions(g);
        }
    }

    // The steps along one side from `from` to `to` by `step`, the first at
    // `from` itself.
    static uint64_t Positions(uint32_t from, uint32_t to, uint32_t step) {
        return from >= to ? 0 : 1 + (uint64_t(to) - 1) / step - uint64_t(from) / step;
    }

    bool FollowPositions(const Progression& g) {
        if (g.order == kCprl) {
            for (uint32_t c = g.comp0; c < g.comp1; ++c)
                if (!Sweep(g, c, c + 1, PositionStep(c, c + 1, true),
                           PositionStep(c, c + 1, false)))
                    return false;
            return true;
        }
        return Sweep(g, g.comp0, g.comp1, PositionStep(0, grid_.components, true),
                     PositionStep(0, grid_.components, false));
    }

    bool Sweep(const Progression& g, uint32_t c0, uint32_t c1, uint32_t stepX, uint32_t stepY) {
        if (stepX == 0 || stepY == 0) return true; // the decoder reads no packet
        const uint64_t across = Positions(x0_, x1_, stepX), down = Positions(y0_, y1_, stepY);
        const uint64_t resolutions =
            g.order == kRpcl ? (g.res1 > g.res0 ? g.res1 - g.res0 : 0) : kMaxResolutions;
        const uint64_t rounds = std::max<uint64_t>(resolutions * (c1 - c0), 1);
        if (across > kMostPositions || down > kMostPositions ||
            across * down > kMostPositions / rounds)
            return Fail("the packets' positions are too many to follow");
        // Positions step to the next multiple of the step, in 64 bits so
        // that the last step cannot wrap around.
        const auto next = [](uint64_t v, uint32_t step) { return v + (step - v % step); };
        const auto at = [&](uint32_t c, uint32_t r, uint64_t x, uint64_t y) {
            uint32_t p = 0;
            return !PrecinctAt(c, r, uint32_t(x), uint32_t(y), p) || Layers(c, r, p, g.layers);
        };
        if (g.order == kRpcl) {
            for (uint32_t r = g.res0; r < g.res1; ++r)
                for (uint64_t y = y0_; y < y1_; y = next(y, stepY))
                    for (uint64_t x = x0_; x < x1_; x = next(x, stepX))
                        for (uint32_t c = c0; c < c1; ++c)
                            if (!at(c, r, x, y)) return false;
            return true;
        }
        for (uint64_t y = y0_; y < y1_; y = next(y, stepY))
            for (uint64_t x = x0_; x < x1_; x = next(x, stepX))
                for (uint32_t c = c0; c < c1; ++c)
                    for (uint32_t r = g.res0;
                         r < std::min(g.res1, coding_.component[c].resolutions); ++r)
                        if (!at(c, r, x, y)) return false;
        return true;
    }

    // New passes of one block in this packet, segment by segment.
    struct Segment {
        uint32_t passes = 0, length = 0;
    };

    uint32_t MaxPasses(uint8_t style, bool first, uint32_t previous) const {
        if (style & kTerminateAll) return 1;
        if (style & kBypass) return first ? 10 : (previous == 1 || previous == 10) ? 2 : 1;
        return 109;
    }

    bool Packet(uint32_t c, uint32_t r, uint32_t p, uint32_t layer) {
        Resolution& res = components_[c][r];
        const uint8_t blockStyle = coding_.component[c].blockStyle;
        PrecinctBand* bands = &res.precincts[size_t(p) * size_t(res.bands)];
        if (layer == 0)
            for (int b = 0; b < res.bands; ++b) {
                if (res.bandEmpty[b]) continue;
                bands[b].inclusion.Reset();
                bands[b].zeroPlanes.Reset();
                for (size_t i = 0; i < size_t(bands[b].width) * bands[b].height; ++i) {
                    Block& block = blocks_[bands[b].first + i];
                    block.segments = 0;
                    block.passes = 0;
                }
            }
        if ((coding_.style & kSopMarkers) && data_.size() - at_ >= 6 &&
            BigEndian(data_, at_, 2) == kSop)
            at_ += 6;

        const bool packed = headers_ != nullptr;
        const std::span<const uint8_t> source = packed ? *headers_ : data_.subspan(at_);
        Bits bits(source);
        std::vector<std::pair<size_t, Segment>> segments; // by block
        if (bits.Bit()) {
            for (int b = 0; b < res.bands; ++b) {
                if (res.bandEmpty[b]) continue;
                PrecinctBand& band = bands[b];
                for (uint32_t i = 0; i < band.width * band.height; ++i) {
                    Block& block = blocks_[band.first + i];
                    const bool included = block.segments == 0
                                              ? band.inclusion.Decode(bits, i, int32_t(layer + 1))
                                              : bits.Bit() != 0;
                    if (!included) continue;
                    if (block.segments == 0) {
                        int32_t planes = 0;
                        while (!band.zeroPlanes.Decode(bits, i, planes))
                            ++planes;
                        block.lengthBits = 3;
                    }
                    uint32_t n = PassCount(bits);
                    while (bits.Bit())
                        ++block.lengthBits;
                    // The segment the new passes start in.
                    if (block.segments == 0) {
                        block.segments = 1;
                        block.lastPasses = 0;
                        block.lastMaxPasses = MaxPasses(blockStyle, true, 0);
                    } else if (block.lastPasses == block.lastMaxPasses) {
                        ++block.segments;
                        block.lastPasses = 0;
                        block.lastMaxPasses = MaxPasses(blockStyle, false, block.lastMaxPasses);
                    }
                    passes_->work +=
                        Jpeg2000PassWork(block.width, block.height, blockStyle, block.passes, n);
                    block.passes += n;
                    while (n > 0) {
                        Segment segment;
                        if (blockStyle & kHighThroughput)
                            segment.passes = block.segments == 1 ? 1 : n;
                        else
                            segment.passes =
                                std::min(block.lastMaxPasses -
                                             std::min(block.lastPasses, block.lastMaxPasses),
                                         n);
                        uint32_t log = 0;
                        while ((segment.passes >> (log + 1)) != 0)
                            ++log;
                        const uint32_t width = block.lengthBits + log;
                        if (width > 32)
                            return Fail("a code block's length takes more than 32 bits");
                        segment.length = bits.Read(width);
                        segments.push_back({band.first + i, segment});
                        block.lastPasses += segment.passes;
                        n -= std::min(n, segment.passes);
                        if (n > 0) {
                            ++block.segments;
                            block.lastMaxPasses = MaxPasses(blockStyle, false, block.lastMaxPasses);
                            block.lastPasses = 0;
                        }
                    }
                }
            }
            if (!bits.Align()) return Fail("a packet header runs past its data");
        } else {
            bits.Align();
        }
        size_t used = bits.Used();
        if (coding_.style & kEphMarkers) {
            if (source.size() - used < 2 || BigEndian(source, used, 2) != kEph)
                return Fail("a packet header lacks its end marker");
            used += 2;
        }
        if (packed)
            *headers_ = headers_->subspan(used);
        else
            at_ += used;
        for (const auto& [index, segment] : segments) {
            if (segment.length > data_.size() - at_)
                return Fail("a code block's data runs past the end of its tile");
            at_ += segment.length;
            passes_->dataBytes += segment.length;
        }
        return true;
    }

    const Grid& grid_;
    const Coding& coding_;
    std::string* error_;
    uint32_t x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
    std::vector<Resolution> components_[kMaxComponents];
    std::vector<Block> blocks_;
    std::span<const uint8_t> data_;
    size_t at_ = 0;
    std::span<const uint8_t>* headers_ = nullptr;
    Jpeg2000Passes* passes_ = nullptr;
};

// Packed headers (PPM or PPT) in the order of their index, their pieces
// joined; PPM's pieces each begin with their length (Nppm), which may run
// on into the next marker.
bool JoinPacked(const std::map<uint32_t, std::span<const uint8_t>>& pieces, bool lengths,
                std::vector<uint8_t>& out) {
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

} // namespace

bool MeasureJpeg2000Passes(std::span<const uint8_t> s, Jpeg2000Passes& out, std::string* error) {
    const auto damaged = [&](const std::string& why) {
        return ImageFail(error, "the JPEG-2000 picture's packets cannot be followed (" + why + ")");
    };
    Grid grid;
    if (!ReadGrid(s, grid)) return damaged("its size marker is damaged");
    Coding main;
    std::map<uint32_t, std::span<const uint8_t>> mainPacked;
    size_t at = ReadHeader(s, 4 + BigEndian(s, 4, 2), kSot, grid.components, main, &mainPacked);
    if (at == 0 || !main.set) return damaged("its main header is damaged");

    const uint64_t tileCount = uint64_t(grid.tilesAcross) * grid.tilesDown;
    std::map<uint32_t, Tile> tiles;
    std::vector<uint32_t> order; // tiles in the order their first parts come
    bool interleaved = false;
    while (s.size() >= at + 14 && BigEndian(s, at, 2) == kSot) {
        const uint32_t index = BigEndian(s, at + 4, 2);
        const uint64_t length = BigEndian(s, at + 6, 4);
        if (index >= tileCount) return damaged("a tile-part names a tile there is not");
        Tile& tile = tiles[index];
        if (!tile.seen) {
            tile.seen = true;
            tile.coding = main;
            order.push_back(index);
        } else if (order.back() != index) {
            interleaved = true;
        }
        const size_t sod = ReadHeader(s, at + 12, kSod, grid.components, tile.coding, &tile.packed);
        if (sod == 0) return damaged("a tile-part header is damaged");
        size_t end = s.size();
        if (length == 0) {
            if (end >= sod + 4 && BigEndian(s, end - 2, 2) == kEoc) end -= 2;
        } else {
            if (length < 14 || length > s.size() - at || at + length < sod + 2)
                return damaged("a tile-part's length is wrong");
            end = at + size_t(length);
        }
        tile.parts.push_back(s.subspan(sod + 2, end - (sod + 2)));
        if (length == 0) break;
        at = end;
    }

    std::vector<uint8_t> mainHeaders;
    if (!mainPacked.empty() && !JoinPacked(mainPacked, true, mainHeaders))
        return damaged("its packed packet headers are damaged");
    if (!mainPacked.empty() && interleaved)
        return damaged("its packed packet headers serve tile-parts of tiles taken in turn");
    std::span<const uint8_t> mainCursor(mainHeaders);

    Jpeg2000Passes passes;
    // What a real picture of this size may ask: its components' bits and
    // the largest shift of a region of interest any tile gives them.
    passes.pictureWork = kFreeJpeg2000PictureWork;
    for (uint32_t c = 0; c < grid.components; ++c) {
        uint32_t shift = main.roiShift[c];
        for (const auto& [index, tile] : tiles)
            shift = std::max(shift, tile.coding.roiShift[c]);
        passes.pictureWork += Jpeg2000PictureWork(grid.Samples(c), grid.precision[c], shift);
    }
    std::string why;
    for (uint32_t index : order) {
        Tile& tile = tiles[index];
        std::vector<uint8_t> joined;
        std::span<const uint8_t> data;
        if (tile.parts.size() == 1) {
            data = tile.parts.front();
        } else {
            for (const auto& part : tile.parts)
                joined.insert(joined.end(), part.begin(), part.end());
            data = joined;
        }
        std::vector<uint8_t> tileHeaders;
        std::span<const uint8_t> tileCursor;
        std::span<const uint8_t>* headers = nullptr;
        if (!mainPacked.empty()) {
            headers = &mainCursor;
        } else if (!tile.packed.empty()) {
            JoinPacked(tile.packed, false, tileHeaders);
            tileCursor = tileHeaders;
            headers = &tileCursor;
        }
        TileReader reader(grid, index, tile.coding, &why);
        if (!reader.Lay() || !reader.Read(data, headers, passes)) return damaged(why);
    }
    out = passes;
    return true;
}

} // namespace platform::image
