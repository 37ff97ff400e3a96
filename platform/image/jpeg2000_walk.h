// The walk a JPEG-2000 decoder takes to find a tile's packets: its
// progression order, or each of its progression changes in turn, over
// layers, resolutions, components and precincts, the position-driven
// orders stepping across the tile on the reference grid. The decoder walks
// these loops whole, also where they find no packet: a progression change
// may name 65,535 layers and 255 resolutions of a tile that has one, and a
// kilobyte of 1 x 1 tiles with 31 such changes keeps it walking for a
// minute. So the walk's steps are counted from the headers, without
// walking, before the packet reader or the decoder takes it.
#pragma once

#include "platform/image/jpeg2000_tile_headers.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace platform::image {

struct Jpeg2000Walk {
    // The steps of the walk over every tile: a step for each turn of each
    // of its loops (progressions, layers, resolutions, components,
    // positions and precincts), more for each test for a precinct at a
    // position and each packet, as dear as sixteen and four turns.
    // Counting stops once beyond its limit.
    uint64_t steps = 0;
};

// Counts the walk of a code stream whose size marker has passed its checks
// (jpeg2000_work.h bounds the result), stopping once beyond `limit`; false
// with the reason when the headers cannot be followed as the decoder
// follows them.
bool MeasureJpeg2000Walk(std::span<const uint8_t> codeStream, Jpeg2000Walk& out,
                         std::string* error = nullptr, uint64_t limit = UINT64_MAX);

namespace jpeg2000 {

// A tile's area on the reference grid.
struct TileArea {
    uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// One resolution of one component of a tile: its area on the component's
// grid, reduced to the resolution, and its grid of precincts.
struct PrecinctGrid {
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int64_t firstX = 0, firstY = 0;       // the first precinct's corner
    uint32_t widthExp = 0, heightExp = 0; // precinct sizes as exponents of two
    uint32_t across = 0, down = 0;

    uint64_t Count() const { return uint64_t(across) * down; }
};

class PacketWalk {
public:
    // The packets of component c, resolution r, precinct p, up to layer
    // `layers` (excluded), as the walk comes to them; false stops it.
    using Visit = std::function<bool(uint32_t c, uint32_t r, uint32_t p, uint32_t layers)>;

    PacketWalk(const Grid& grid, uint32_t tile, const Coding& coding);

    // Lays out the precinct grids; false with the reason when the tile
    // cannot be laid out as the decoder lays it out.
    bool Lay(std::string& why);

    const TileArea& Area() const { return area_; }
    const PrecinctGrid& Precincts(uint32_t c, uint32_t r) const { return precincts_[c][r]; }

    // The walk's steps, counting stopped once beyond `limit`.
    uint64_t Steps(uint64_t limit) const;
    bool Walk(const Visit& visit) const;

private:
    std::vector<Progression> Progressions() const;
    bool Followed(const Progression& g) const;
    uint64_t StepsOf(const Progression& g) const;
    uint64_t SweepSteps(const Progression& g, uint32_t c0, uint32_t c1) const;
    uint64_t Found(const Progression& g) const;
    bool PositionsOf(uint32_t c0, uint32_t c1, uint64_t& across, uint64_t& down) const;
    uint32_t PositionStep(uint32_t c0, uint32_t c1, bool across) const;
    bool PrecinctAt(uint32_t c, uint32_t r, uint32_t x, uint32_t y, uint32_t& precinct) const;
    bool Follow(const Progression& g, const Visit& visit) const;
    bool Sweep(const Progression& g, uint32_t c0, uint32_t c1, const Visit& visit) const;

    const Grid& grid_;
    const Coding& coding_;
    TileArea area_;
    PrecinctGrid precincts_[kMaxComponents][kMaxResolutions];
};

// The walk of every tile the headers have parts of, counting stopped once
// beyond `limit`; false with the reason when a tile cannot be laid out.
bool CountJpeg2000Walk(const TileHeaders& headers, uint64_t limit, Jpeg2000Walk& out,
                       std::string& why);

} // namespace jpeg2000

} // namespace platform::image
