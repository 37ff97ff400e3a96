// Reading a JPEG-2000 code stream's packet headers the way the decoder
// reads them, to count the coding passes they give each code block: the
// code blocks are laid out per tile as the decoder lays them out, packets
// are visited in its walk (jpeg2000_walk.h), once that walk is counted
// and bounded, and each header's bits are read with its bit stuffing, tag
// trees, pass counts, length indicators and segment rules. Packet bodies
// are only stepped over.
#include "platform/image/jpeg2000_packets.h"

#include "platform/image/image_error.h"
#include "platform/image/jpeg2000_packet_bits.h"
#include "platform/image/jpeg2000_pass_price.h"
#include "platform/image/jpeg2000_tile_headers.h"
#include "platform/image/jpeg2000_walk.h"
#include "platform/image/jpeg2000_work.h"

#include <algorithm>
#include <vector>

namespace platform::image {

namespace {

using namespace jpeg2000;

// Code-block style bits that change how a block's passes fall into
// segments.
constexpr uint8_t kBypass = 0x01, kTerminateAll = 0x04, kHighThroughput = 0x40;

// A bound on this reader's own work, which pictures within the bounds of
// jpeg2000_work.h never reach: code blocks (and precincts) of a tile.
constexpr uint64_t kMostBlocksOfATile = kMaxJpeg2000Blocks;

// ---- one tile

struct Block {
    uint32_t width = 0, height = 0; // samples across and down
    uint32_t passes = 0;            // given it so far
    uint32_t segments = 0;          // 0: not yet included
    uint32_t lastPasses = 0;        // passes of its last segment
    uint32_t lastMaxPasses = 0;
    uint32_t lengthBits = 3;
    uint32_t work = 0;    // what its passes cost, when decoded
    bool decoded = false; // in a resolution the decoder decodes
};

// The code blocks of one band of one precinct.
struct PrecinctBand {
    uint32_t width = 0, height = 0; // in code blocks
    size_t first = 0;               // its first block in the tile's list
    TagTree inclusion, zeroPlanes;
};

struct Resolution {
    int bands = 0;
    bool bandEmpty[3] = {};
    std::vector<PrecinctBand> precincts; // precinct by precinct, its bands in order
    std::vector<uint32_t> layersDone;    // per precinct: packets read so far
};

class TileReader {
public:
    // `reduction`: the times the decoder halves the picture, decoding only
    // the resolutions below.
    TileReader(const Grid& grid, uint32_t index, const Coding& coding, uint32_t reduction,
               std::string* error)
        : grid_(grid), coding_(coding), reduction_(reduction), error_(error),
          walk_(grid, index, coding) {}

    bool Lay() {
        std::string why;
        if (!walk_.Lay(why)) return Fail(why);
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
        if (!walk_.Walk([this](uint32_t c, uint32_t r, uint32_t p, uint32_t layers) {
                return Layers(c, r, p, layers);
            }))
            return false;
        for (const Block& block : blocks_)
            if (block.decoded && block.width > 0 && block.height > 0 &&
                (uint64_t(block.width) * block.height < kCheapJpeg2000BlockSamples ||
                 block.work < kCheapJpeg2000BlockWork))
                ++passes.cheapBlocks;
        return true;
    }

private:
    bool Fail(const std::string& why) { return ImageFail(error_, why), false; }

    bool LayComponent(uint32_t c) {
        const ComponentStyle& style = coding_.component[c];
        const TileArea& area = walk_.Area();
        const int64_t tcx0 = CeilDiv(area.x0, grid_.dx[c]), tcy0 = CeilDiv(area.y0, grid_.dy[c]);
        const int64_t tcx1 = CeilDiv(area.x1, grid_.dx[c]), tcy1 = CeilDiv(area.y1, grid_.dy[c]);
        auto& resolutions = components_[c];
        resolutions.resize(style.resolutions);
        for (uint32_t r = 0; r < style.resolutions; ++r) {
            Resolution& res = resolutions[r];
            const PrecinctGrid& grid = walk_.Precincts(c, r);
            const uint32_t level = style.resolutions - 1 - r;
            const uint32_t pdx = grid.widthExp, pdy = grid.heightExp;
            const uint64_t precincts = grid.Count();
            if (precincts > kMostBlocksOfATile) return Fail("a tile has too many precincts");
            res.bands = r == 0 ? 1 : 3;
            const int64_t groupX0 = r == 0 ? grid.firstX : CeilDivPow2(grid.firstX, 1);
            const int64_t groupY0 = r == 0 ? grid.firstY : CeilDivPow2(grid.firstY, 1);
            const uint32_t groupW = r == 0 ? pdx : pdx - 1, groupH = r == 0 ? pdy : pdy - 1;
            // The decoder leaves out the resolutions above those it keeps
            // (it keeps one at least).
            const bool decoded =
                r < (style.resolutions > reduction_ ? style.resolutions - reduction_ : 1);
            const uint32_t cbw = std::min(style.blockWidth, groupW);
            const uint32_t cbh = std::min(style.blockHeight, groupH);
            int64_t band[3][4];
            for (int b = 0; b < res.bands; ++b) {
                if (r == 0) {
                    band[b][0] = grid.x0, band[b][1] = grid.y0, band[b][2] = grid.x1,
                    band[b][3] = grid.y1;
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
                const int64_t gx0 = groupX0 + (int64_t(p % grid.across) << groupW);
                const int64_t gy0 = groupY0 + (int64_t(p / grid.across) << groupH);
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
                            block.decoded = decoded;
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
        // The blocks of a resolution the decoder leaves out are read, never
        // decoded (it keeps one at least).
        const uint32_t kept = coding_.component[c].resolutions;
        const bool decoded = r < (kept > reduction_ ? kept - reduction_ : 1);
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
                    if (decoded) {
                        const uint64_t work = Jpeg2000PassWork(block.width, block.height,
                                                               blockStyle, block.passes, n);
                        passes_->work += work;
                        block.work = uint32_t(std::min<uint64_t>(block.work + work, UINT32_MAX));
                        passes_->samplePasses +=
                            Jpeg2000PassesRun(block.passes, n) * block.width * block.height;
                    }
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
    uint32_t reduction_;
    std::string* error_;
    PacketWalk walk_;
    std::vector<Resolution> components_[kMaxComponents];
    std::vector<Block> blocks_;
    std::span<const uint8_t> data_;
    size_t at_ = 0;
    std::span<const uint8_t>* headers_ = nullptr;
    Jpeg2000Passes* passes_ = nullptr;
};

} // namespace

bool MeasureJpeg2000Passes(std::span<const uint8_t> s, Jpeg2000Passes& out, std::string* error) {
    const auto damaged = [&](const std::string& why) {
        return ImageFail(error, "the JPEG-2000 picture's packets cannot be followed (" + why + ")");
    };
    TileHeaders headers;
    std::string why;
    if (!ReadTileHeaders(s, headers, why)) return damaged(why);
    // The walk to the packets is bounded before anything walks it.
    Jpeg2000Walk walk;
    if (!CountJpeg2000Walk(headers, kMaxJpeg2000WalkSteps, walk, why)) return damaged(why);
    if (walk.steps > kMaxJpeg2000WalkSteps) return damaged("finding its packets takes too long");

    std::vector<uint8_t> mainHeaders;
    if (!headers.mainPacked.empty() && !JoinPacked(headers.mainPacked, true, mainHeaders))
        return damaged("its packed packet headers are damaged");
    if (!headers.mainPacked.empty() && headers.interleaved)
        return damaged("its packed packet headers serve tile-parts of tiles taken in turn");
    std::span<const uint8_t> mainCursor(mainHeaders);

    Jpeg2000Passes passes;
    // A picture of more pixels than any may have is decoded halved as many
    // times as it takes: what it asks is weighed at that size.
    const Grid& grid = headers.grid;
    const uint32_t reduction = DecodedReduction(grid.left, grid.top, grid.right, grid.bottom);
    // What a real picture of this size and depth may ask.
    passes.pictureWork = kFreeJpeg2000PictureWork;
    for (uint32_t c = 0; c < grid.components; ++c)
        passes.pictureWork +=
            Jpeg2000PictureWork((CeilDivPow2(CeilDiv(grid.right, grid.dx[c]), reduction) -
                                 CeilDivPow2(CeilDiv(grid.left, grid.dx[c]), reduction)) *
                                    (CeilDivPow2(CeilDiv(grid.bottom, grid.dy[c]), reduction) -
                                     CeilDivPow2(CeilDiv(grid.top, grid.dy[c]), reduction)),
                                grid.precision[c]);
    // Tiles in the order the decoder decodes them: packed headers go to
    // them in that order, whatever the order of their parts in the stream.
    for (uint32_t index : headers.order) {
        Tile& tile = headers.tiles[index];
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
        std::span<const uint8_t>* packed = nullptr;
        if (!headers.mainPacked.empty()) {
            packed = &mainCursor;
        } else if (!tile.packed.empty()) {
            JoinPacked(tile.packed, false, tileHeaders);
            tileCursor = tileHeaders;
            packed = &tileCursor;
        }
        TileReader reader(headers.grid, index, tile.coding, reduction, &why);
        if (!reader.Lay() || !reader.Read(data, packed, passes)) return damaged(why);
    }
    out = passes;
    return true;
}

} // namespace platform::image
