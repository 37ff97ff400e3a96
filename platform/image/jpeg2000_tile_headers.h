// The coding parameters each tile of a JPEG-2000 code stream is decoded
// with, as the decoder takes them from the main header and then from the
// tile's tile-part headers in the order they come (coding styles, layers,
// progression order and progression changes), and where the tile's packets
// and packed packet headers are. Read for the packet walk and the packet
// header reader.
#pragma once

#include "platform/image/jpeg2000_codestream.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace platform::image::jpeg2000 {

inline constexpr uint32_t kSop = 0xFF91, kEph = 0xFF92;
inline constexpr int kMaxResolutions = 33;

// Coding style bits (Scod).
inline constexpr uint8_t kPrecincts = 0x01, kSopMarkers = 0x02, kEphMarkers = 0x04;
// The code-block style bit of high-throughput code blocks.
inline constexpr uint8_t kHighThroughputBlocks = 0x40;

enum Order : int { kLrcp, kRlcp, kRpcl, kPcrl, kCprl };

struct ComponentStyle {
    uint32_t resolutions = 0;
    uint32_t blockWidth = 0, blockHeight = 0; // exponents
    uint8_t blockStyle = 0;
    uint8_t wavelet = 0;    // 0: the irreversible 9-7, 1: the reversible 5-3
    bool precincts = false; // sizes said, else the largest
    uint8_t precinctWidth[kMaxResolutions] = {}, precinctHeight[kMaxResolutions] = {};
};

// A progression change (or, with none, the progression order over the
// whole tile): layers 0 to `layers`, resolutions res0 to res1 and
// components comp0 to comp1, ends excluded.
struct Progression {
    int order = 0;
    uint32_t res0 = 0, comp0 = 0, layers = 0, res1 = 0, comp1 = 0;
};

// A tile's coding parameters: the main header's, then its tile-part
// headers' markers applied in the order they come, as the decoder does.
struct Coding {
    bool set = false;       // a coding style (COD) was said
    bool quantised = false; // a quantisation (QCD) was said
    uint8_t style = 0;
    uint8_t colourTransform = 0;
    int order = 0;
    uint32_t layers = 0;
    ComponentStyle component[kMaxComponents];
    // Regions of interest shift their samples up this many bit-planes; a
    // coding style said later keeps them.
    uint32_t roiShift[kMaxComponents] = {};
    std::vector<Progression> changes;
    // A coding style said for it asked for high-throughput code blocks
    // (even one said over later), and whether the main header's
    // capabilities marker declares them.
    bool highThroughputAsked = false;
    bool highThroughputDeclared = false;
};

// Packed packet headers (PPM or PPT) by their index.
using PackedHeaders = std::map<uint32_t, std::span<const uint8_t>>;

// A marker segment of a header: its marker, where it starts and ends.
struct Segment {
    uint32_t marker = 0;
    size_t at = 0, end = 0;

    bool operator==(const Segment&) const = default;
};

// Where a tile-part is in the code stream: its start (SOT), its header's
// marker segments, its SOD marker and its end.
struct TilePartPlace {
    size_t at = 0, sod = 0, end = 0;
    std::vector<Segment> segments;

    bool operator==(const TilePartPlace&) const = default;
};

struct Tile {
    bool seen = false;
    bool complete = false; // the part its count of parts names the last has come
    Coding coding;
    std::vector<std::span<const uint8_t>> parts; // the data of its tile-parts
    std::vector<TilePartPlace> places;           // and where they are
    PackedHeaders packed;                        // PPT
};

struct TileHeaders {
    Grid grid;
    Coding main;              // the main header's
    PackedHeaders mainPacked; // PPM
    std::map<uint32_t, Tile> tiles;
    // Tiles in the order the decoder decodes them, which is the order it
    // hands packed headers out in: a tile as soon as the part its count of
    // parts names the last has come, and those whose parts never say their
    // count (or fall short of it) once the stream has ended, by their
    // numbers.
    std::vector<uint32_t> order;
    bool interleaved = false; // another tile's parts come between a tile's
};

// Reads the size marker and the main header of a code stream into `grid`,
// `coding` and `packed`, and the segments it steps by into `segments` when
// given; `sot` is where the first tile-part starts. False when they cannot
// be followed as the decoder follows them.
bool ReadMainHeader(std::span<const uint8_t> codeStream, Grid& grid, Coding& coding,
                    PackedHeaders& packed, size_t& sot, std::vector<Segment>* segments = nullptr);

// Reads the main header and every tile-part header; false with the reason
// when they cannot be followed as the decoder follows them.
bool ReadTileHeaders(std::span<const uint8_t> codeStream, TileHeaders& out, std::string& why);

// Whether a coding style of the main header or of any tile-part header asks
// for high-throughput code blocks.
bool AsksHighThroughput(const TileHeaders& headers);

// Packed headers in the order of their index, their pieces joined; PPM's
// pieces (`lengths`) each begin with their length (Nppm), which may run on
// into the next marker.
bool JoinPacked(const PackedHeaders& pieces, bool lengths, std::vector<uint8_t>& out);

} // namespace platform::image::jpeg2000
