// The checks and the decoder read the same headers alike: every JPEG-2000
// source the tests make, and a corpus made from them by flipping bytes, by
// inserting, repeating, dropping and swapping marker segments, and by
// reordering tile-parts and taking their counts away, is read by both;
// wherever both take a source, the decoder's account of its main header is
// what the checks weighed, it takes the tiles in the order the checks
// weighed them (which hands packed packet headers out), and where it tells
// its index, it found each tile's parts and their headers' marker segments
// where the checks did.
#include "platform/image/jpeg2000.h"
#include "platform/image/jpeg2000_agreement.h"
#include "platform/image/jpeg2000_codestream.h"
#include "platform/image/jpeg2000_tile_headers.h"
#include "tests/picture_bombs.h"

#include "tests/platform/image/openjpeg_encoding.h"
#include "tests/platform/image/packed_tiles.h"

#include <gtest/gtest.h>
#include <openjpeg.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

using namespace platform::image;
using test_support::PackedTilesJpeg2000CodeStream;
using test_support::PackedTilesShape;
namespace j2k = platform::image::jpeg2000;
using Bytes = std::vector<uint8_t>;

namespace {

// ---- the decoder's reading

struct Input {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

// Where a tile's parts are, and their headers' segments.
using Places = std::vector<j2k::TilePartPlace>;

// What the decoder makes of a file's headers: whether it reads its main
// header, what it then reads apart from the checks, the tiles it decodes in
// their order (as far as it gets), and where its index of them (when it
// tells one) found each tile's parts.
struct DecoderReading {
    bool header = false;
    std::string apart;
    std::vector<uint32_t> tiles;
    bool indexed = false;
    std::map<uint32_t, Places> places;
};

// The decoder's index of the tile-parts it read, as places in the code
// stream, which starts `offset` bytes into the file.
void ReadIndex(opj_codec_t* codec, size_t offset, DecoderReading& reading) {
    opj_codestream_index_t* index = nullptr;
    {
#if defined(__SANITIZE_ADDRESS__)
        // It keeps none of tiles whose parts do not say their count, nor of
        // some damaged streams, and leaks what it had made of it then.
        __lsan::ScopedDisabler ignored;
#endif
        index = opj_get_cstr_index(codec);
    }
    if (!index) return;
    reading.indexed = index->tile_index != nullptr;
    for (uint32_t t = 0; reading.indexed && t < index->nb_of_tiles; ++t) {
        const opj_tile_index_t& tile = index->tile_index[t];
        Places places;
        for (uint32_t p = 0; p < tile.nb_tps && tile.tp_index; ++p) {
            j2k::TilePartPlace place;
            place.at = size_t(tile.tp_index[p].start_pos) - offset;
            place.sod = size_t(tile.tp_index[p].end_header) - offset;
            place.end = size_t(tile.tp_index[p].end_pos) - offset;
            for (uint32_t m = 0; m < tile.marknum; ++m) {
                const size_t at = size_t(tile.marker[m].pos) - offset;
                if (at > place.at && at < place.sod)
                    place.segments.push_back(
                        {tile.marker[m].type, at, at + size_t(tile.marker[m].len)});
            }
            places.push_back(place);
        }
        if (!places.empty()) reading.places[t] = places;
    }
    opj_destroy_cstr_index(&index);
}

DecoderReading ReadWithDecoder(std::span<const uint8_t> file) {
    DecoderReading reading;
    const Jpeg2000Kind kind = SniffJpeg2000(file);
    const std::span<const uint8_t> stream = Jpeg2000CodeStream(file);
    // The decoder is handed the file up to its code stream's end.
    Input input{file.first(size_t(stream.data() - file.data()) + stream.size())};
    std::unique_ptr<opj_codec_t, void (*)(opj_codec_t*)> codec(
        opj_create_decompress(kind == Jpeg2000Kind::Jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K),
        opj_destroy_codec);
    const auto quiet = [](const char*, void*) {};
    opj_set_error_handler(codec.get(), quiet, nullptr);
    opj_set_warning_handler(codec.get(), quiet, nullptr);
    opj_set_info_handler(codec.get(), quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_setup_decoder(codec.get(), &parameters);
    opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE);
    std::unique_ptr<opj_stream_t, void (*)(opj_stream_t*)> s(opj_stream_create(4096, OPJ_TRUE),
                                                             opj_stream_destroy);
    opj_stream_set_read_function(s.get(), [](void* out, OPJ_SIZE_T n, void* user) -> OPJ_SIZE_T {
        auto* in = static_cast<Input*>(user);
        if (in->at >= in->bytes.size()) return OPJ_SIZE_T(-1);
        n = std::min<size_t>(n, in->bytes.size() - in->at);
        std::memcpy(out, in->bytes.data() + in->at, n);
        in->at += n;
        return n;
    });
    opj_stream_set_skip_function(s.get(), [](OPJ_OFF_T n, void* user) -> OPJ_OFF_T {
        auto* in = static_cast<Input*>(user);
        const OPJ_OFF_T left = OPJ_OFF_T(in->bytes.size() - in->at);
        n = std::clamp<OPJ_OFF_T>(n, -OPJ_OFF_T(in->at), left);
        in->at = size_t(OPJ_OFF_T(in->at) + n);
        return n;
    });
    opj_stream_set_seek_function(s.get(), [](OPJ_OFF_T to, void* user) -> OPJ_BOOL {
        auto* in = static_cast<Input*>(user);
        if (to < 0 || size_t(to) > in->bytes.size()) return OPJ_FALSE;
        in->at = size_t(to);
        return OPJ_TRUE;
    });
    opj_stream_set_user_data(s.get(), &input, nullptr);
    opj_stream_set_user_data_length(s.get(), input.bytes.size());
    opj_image_t* image = nullptr;
    reading.header = opj_read_header(s.get(), codec.get(), &image);
    if (reading.header) {
        reading.apart = j2k::DecoderReadsApart(codec.get(), stream);
        // Tile after tile, as its decode of the whole picture takes them.
        for (;;) {
            OPJ_UINT32 tile = 0, bytes = 0, components = 0;
            OPJ_INT32 x0, y0, x1, y1;
            OPJ_BOOL more = OPJ_FALSE;
            if (!opj_read_tile_header(codec.get(), s.get(), &tile, &bytes, &x0, &y0, &x1, &y1,
                                      &components, &more) ||
                !more)
                break;
            reading.tiles.push_back(tile);
            constexpr OPJ_UINT32 kLargestTile = 16 << 20; // the corpus's are far smaller
            if (bytes > kLargestTile) break;
            std::vector<uint8_t> samples(bytes);
            if (!opj_decode_tile_data(codec.get(), tile, samples.data(), bytes, s.get())) break;
        }
        ReadIndex(codec.get(), size_t(stream.data() - file.data()), reading);
    }
    opj_image_destroy(image);
    return reading;
}

// ---- sources

void Put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 8), b[at + 1] = uint8_t(v);
}

// The marker segments of the main header, or of the first tile-part's
// header, of a sound code stream, and where that tile-part starts.
std::vector<j2k::Segment> Segments(const Bytes& s, bool tilePart, size_t* sotAt = nullptr) {
    std::vector<j2k::Segment> main, tile;
    const auto into = [](std::vector<j2k::Segment>& list) {
        return [&list](uint32_t marker, size_t at, size_t end) {
            list.push_back({marker, at, end});
            return true;
        };
    };
    const size_t sot =
        j2k::ReadHeaderSegments(s, 4 + j2k::BigEndian(s, 4, 2), j2k::kSot, into(main));
    if (sotAt) *sotAt = sot;
    if (tilePart && sot) j2k::ReadHeaderSegments(s, sot + 12, j2k::kSod, into(tile));
    return tilePart ? tile : main;
}

// `bytes` put in at `at` in place of what runs to `end`; when that is in
// the first tile-part, its length changes by as much.
Bytes Replace(Bytes s, size_t at, size_t end, const Bytes& bytes) {
    size_t sot = 0;
    Segments(s, false, &sot);
    if (sot && at > sot && j2k::BigEndian(s, sot + 6, 4) != 0) {
        const uint32_t length =
            j2k::BigEndian(s, sot + 6, 4) + uint32_t(bytes.size()) - uint32_t(end - at);
        Put16(s, sot + 6, length >> 16), Put16(s, sot + 8, length);
    }
    s.erase(s.begin() + std::ptrdiff_t(at), s.begin() + std::ptrdiff_t(end));
    s.insert(s.begin() + std::ptrdiff_t(at), bytes.begin(), bytes.end());
    return s;
}

Bytes Insert(const Bytes& s, size_t at, const Bytes& bytes) {
    return Replace(s, at, at, bytes);
}

Bytes Erase(const Bytes& s, size_t at, size_t end) {
    return Replace(s, at, end, {});
}

Bytes Slice(const Bytes& s, size_t at, size_t end) {
    return Bytes(s.begin() + std::ptrdiff_t(at), s.begin() + std::ptrdiff_t(end));
}

// Code streams as the tests make them, and as OpenJPEG writes them with
// tiles, precincts, tile-parts, progression orders and markers in packets.
std::vector<Bytes> CodeStreams() {
    using namespace test_support;
    std::vector<Bytes> streams = {
        FlatJpeg2000CodeStream(64, 64, 1, 2),
        FlatJpeg2000CodeStream(48, 32, 3, 3, 2, 16),
        FlatJpeg2000CodeStream(32, 32, 4, 1, 3, 8),
        ManyPassJpeg2000CodeStream(ManyPassShape{64, 1, 10, 4, 5, 5, 0, PacketHeadersIn::Packets}),
        ManyPassJpeg2000CodeStream(
            ManyPassShape{64, 2, 7, 3, 4, 4, 5, PacketHeadersIn::MainHeader}),
        ManyPassJpeg2000CodeStream(
            ManyPassShape{64, 1, 4, 2, 5, 5, 1, PacketHeadersIn::TileHeader}),
    };
    // As the platform's own encoder writes them.
    for (const PixelFormat format : {PixelFormat::X8R8G8B8, PixelFormat::A8R8G8B8}) {
        Image picture = MakeImage(format, 21, 13);
        for (size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] = uint8_t(i * 13);
        Bytes stream;
        EXPECT_TRUE(EncodeJpeg2000(picture, Jpeg2000Kind::CodeStream, stream));
        streams.push_back(stream);
    }
    for (int order = 0; order < 5; ++order)
        streams.push_back(WalkingJpeg2000CodeStream(2, 3, 2, order, true));
    // Packed headers over tiles of code blocks of several sizes, the tiles
    // in order and not, their parts saying their counts and not.
    for (const bool countsSaid : {true, false}) {
        PackedTilesShape shape;
        shape.countsSaid = countsSaid;
        shape.passes = [](size_t header) { return uint32_t(1 + header % 5); };
        shape.blockExponents = {6, 2}, shape.stream = {1, 0};
        streams.push_back(PackedTilesJpeg2000CodeStream(shape));
        shape.blockExponents = {3, 6, 4}, shape.stream = {2, 0, 1};
        streams.push_back(PackedTilesJpeg2000CodeStream(shape));
    }
    for (int arrangement = 0; arrangement < 4; ++arrangement) {
        opj_image_cmptparm_t p[3];
        std::memset(p, 0, sizeof p);
        for (auto& c : p)
            c.dx = c.dy = 1, c.w = 40, c.h = 24, c.prec = 8;
        opj_image_t* image = opj_image_create(3, p, OPJ_CLRSPC_SRGB);
        image->x1 = 40, image->y1 = 24;
        for (int c = 0; c < 3; ++c)
            for (uint32_t i = 0; i < 40 * 24; ++i)
                image->comps[c].data[i] = int32_t((i * 7 + uint32_t(c) * 31) & 0xFF);
        opj_cparameters_t settings = LosslessSettings(3);
        settings.prog_order = OPJ_PROG_ORDER(arrangement + 1);
        if (arrangement & 1)
            settings.tile_size_on = OPJ_TRUE, settings.cp_tdx = settings.cp_tdy = 16;
        if (arrangement & 2) {
            settings.csty |= 0x07; // precincts, SOP and EPH
            settings.res_spec = 1;
            settings.prcw_init[0] = settings.prch_init[0] = 16;
            settings.tp_on = 1, settings.tp_flag = 'R';
        }
        streams.push_back(EncodeWithOpenJpeg(image, settings));
    }
    return streams;
}

// A coding style that differs from the usual one, for a component (COC)
// or for all (COD).
const Bytes kComponentStyle = {0xFF, 0x53, 0x00, 0x09, 0x00, 0x00, 0x01, 0x03, 0x03, 0x00, 0x01};
const Bytes kAllStyle = {0xFF, 0x52, 0x00, 0x0C, 0x00, 0x01, 0x00,
                         0x02, 0x00, 0x01, 0x02, 0x02, 0x00, 0x01};

// A code stream's tile-parts: each one's bytes, from its SOT marker on, and
// its tile. Empty when they cannot be followed.
struct TilePart {
    Bytes bytes;
    uint32_t tile = 0;
};

std::vector<TilePart> TileParts(const Bytes& s, size_t& sot) {
    Segments(s, false, &sot);
    std::vector<TilePart> parts;
    for (size_t at = sot; at && s.size() >= at + 14 && j2k::BigEndian(s, at, 2) == j2k::kSot;) {
        const size_t length = j2k::BigEndian(s, at + 6, 4);
        if (length < 14 || length > s.size() - at) return {};
        parts.push_back({Slice(s, at, at + length), j2k::BigEndian(s, at + 4, 2)});
        at += length;
    }
    return parts;
}

// The stream's main header, then `parts`, then its end.
Bytes Assemble(const Bytes& s, size_t sot, const std::vector<TilePart>& parts) {
    Bytes out = Slice(s, 0, sot);
    for (const TilePart& part : parts)
        out.insert(out.end(), part.bytes.begin(), part.bytes.end());
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// The stream with its tiles in another order (each tile's parts kept in
// theirs), their parts' counts taken away, both, the last part running to
// the end, and two parts of different tiles swapped.
std::vector<Bytes> TilePartMutations(const Bytes& s) {
    size_t sot = 0;
    std::vector<TilePart> parts = TileParts(s, sot);
    if (parts.size() < 2) return {};
    std::vector<Bytes> out;
    const auto uncounted = [](std::vector<TilePart> list) {
        for (TilePart& part : list)
            part.bytes[11] = 0; // TNsot
        return list;
    };
    // Runs of one tile's parts, the last run first.
    std::vector<std::vector<TilePart>> runs;
    for (const TilePart& part : parts) {
        if (runs.empty() || runs.back().back().tile != part.tile) runs.emplace_back();
        runs.back().push_back(part);
    }
    std::vector<TilePart> reversed;
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        reversed.insert(reversed.end(), run->begin(), run->end());
    out.push_back(Assemble(s, sot, reversed));
    out.push_back(Assemble(s, sot, uncounted(parts)));
    std::vector<TilePart> late = uncounted(reversed);
    out.push_back(Assemble(s, sot, late));
    std::fill(late.back().bytes.begin() + 6, late.back().bytes.begin() + 10, 0); // Psot
    out.push_back(Assemble(s, sot, late));
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        if (parts[i].tile != parts[i + 1].tile) {
            std::vector<TilePart> swapped = parts;
            std::swap(swapped[i], swapped[i + 1]);
            out.push_back(Assemble(s, sot, swapped));
            out.push_back(Assemble(s, sot, uncounted(swapped)));
            break;
        }
    return out;
}

// The mutations of a code stream: segments of its main header and its first
// tile-part's header hidden in a marker the decoder does not know, repeated,
// dropped and swapped with the next, coding styles put before and after
// them, markers put where they do not belong, bytes of its headers flipped,
// and its tile-parts reordered.
std::vector<Bytes> Mutations(const Bytes& s) {
    std::vector<Bytes> out = TilePartMutations(s);
    for (bool tilePart : {false, true}) {
        const std::vector<j2k::Segment> segments = Segments(s, tilePart);
        for (size_t i = 0; i < segments.size(); ++i) {
            const j2k::Segment& m = segments[i];
            const Bytes segment = Slice(s, m.at, m.end);
            // Hidden in an unknown marker, its length stepping over it: the
            // segment itself, and the next one too.
            for (size_t covered : {size_t(1), size_t(2)}) {
                const size_t end =
                    i + covered <= segments.size() ? segments[i + covered - 1].end : m.end;
                Bytes hidden = {0xFF, 0x80, 0, 0};
                Put16(hidden, 2, uint32_t(2 + end - m.at));
                out.push_back(Insert(s, m.at, hidden));
            }
            Bytes unknownAfter = {0xFF, 0x80, 0, 0};
            Put16(unknownAfter, 2, uint32_t(2 + segment.size()));
            unknownAfter.insert(unknownAfter.end(), kAllStyle.begin(), kAllStyle.end());
            out.push_back(Insert(s, m.end, unknownAfter));
            out.push_back(Insert(s, m.end, segment));
            out.push_back(Erase(s, m.at, m.end));
            if (i + 1 < segments.size()) {
                Bytes swapped = Slice(s, segments[i + 1].at, segments[i + 1].end);
                swapped.insert(swapped.end(), segment.begin(), segment.end());
                Bytes t = s;
                std::copy(swapped.begin(), swapped.end(), t.begin() + std::ptrdiff_t(m.at));
                out.push_back(t);
            }
            for (const Bytes& style : {kComponentStyle, kAllStyle}) {
                out.push_back(Insert(s, m.at, style));
                out.push_back(Insert(s, m.end, style));
            }
            // Markers of the other header, or of none.
            for (uint32_t marker :
                 {0xFF51u, 0xFF55u, 0xFF58u, 0xFF61u, 0xFF90u, 0xFF91u, 0xFF4Fu}) {
                Bytes misplaced = {uint8_t(marker >> 8), uint8_t(marker), 0x00, 0x04, 0x00, 0x00};
                out.push_back(Insert(s, m.at, misplaced));
            }
        }
        if (!segments.empty()) {
            // Every byte of the header changed, in turn.
            uint32_t seed = uint32_t(s.size());
            for (size_t at = segments.front().at; at < segments.back().end; ++at) {
                seed = seed * 1664525u + 1013904223u;
                Bytes t = s;
                // A bit of it, or all of it.
                t[at] = at % 2 ? uint8_t(t[at] ^ (1u << (seed >> 29))) : uint8_t(seed >> 21);
                out.push_back(t);
            }
        }
    }
    return out;
}

} // namespace

TEST(Jpeg2000Agreement, TheChecksAndTheDecoderReadEverySourceAlike) {
    size_t sources = 0, bothRead = 0, tilesRead = 0, reordered = 0, indexed = 0;
    const auto compare = [&](const Bytes& file) {
        ++sources;
        if (!CheckJpeg2000(file)) return;
        const DecoderReading theirs = ReadWithDecoder(file);
        if (!theirs.header) return;
        ++bothRead;
        EXPECT_EQ(theirs.apart, "") << "source " << sources;
        if (theirs.tiles.empty()) return;
        ++tilesRead;
        j2k::TileHeaders ours;
        std::string why;
        ASSERT_TRUE(j2k::ReadTileHeaders(Jpeg2000CodeStream(file), ours, why)) << why;
        // It decodes the tiles in the order the checks weighed them, as far
        // as it gets.
        ASSERT_LE(theirs.tiles.size(), ours.order.size()) << "source " << sources;
        EXPECT_TRUE(std::equal(theirs.tiles.begin(), theirs.tiles.end(), ours.order.begin()))
            << "source " << sources;
        if (!std::is_sorted(ours.order.begin(), ours.order.end())) ++reordered;
        if (!theirs.indexed) return;
        ++indexed;
        for (const uint32_t tile : theirs.tiles) {
            const auto found = theirs.places.find(tile);
            ASSERT_NE(found, theirs.places.end()) << "source " << sources;
            EXPECT_EQ(found->second, ours.tiles.at(tile).places)
                << "source " << sources << ", tile " << tile;
        }
    };
    for (const Bytes& stream : CodeStreams()) {
        const uint32_t width = j2k::BigEndian(stream, 8, 4), height = j2k::BigEndian(stream, 12, 4);
        const int components = int(j2k::BigEndian(stream, 40, 2));
        compare(stream);
        compare(test_support::InJp2File(stream, width, height, components));
        if (components == 1) compare(test_support::InJp2FileWithPalette(stream, width, height, 3));
        for (const Bytes& mutated : Mutations(stream)) {
            compare(mutated);
            if (mutated.size() % 3 == 0)
                compare(test_support::InJp2File(mutated, width, height, components));
        }
    }
    // Most of the corpus reaches both readings, tiles taken out of their
    // order among them, and the index of many: the comparison is not idle.
    EXPECT_GT(sources, 2000u);
    RecordProperty("sources", int(sources));
    RecordProperty("readByBoth", int(bothRead));
    RecordProperty("tilesRead", int(tilesRead));
    RecordProperty("reordered", int(reordered));
    RecordProperty("indexed", int(indexed));
    EXPECT_GT(bothRead, sources / 4);
    EXPECT_GT(tilesRead, bothRead / 2);
    EXPECT_GT(reordered, 20u);
    EXPECT_GT(indexed, tilesRead / 4);
}
