// Reading a JP2 file's header boxes for its palette, box by box as the
// decoder steps through them.
#include "platform/image/jpeg2000_boxes.h"

#include "platform/image/jpeg2000_codestream.h"

#include <algorithm>

namespace platform::image::jpeg2000 {

namespace {

constexpr uint32_t Type(const char (&name)[5]) {
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
           uint32_t(uint8_t(name[2])) << 8 | uint32_t(uint8_t(name[3]));
}

constexpr uint32_t kHeader = Type("jp2h"), kCodeStream = kJp2CodeStreamBox;
constexpr uint32_t kPalette = Type("pclr"), kMapping = Type("cmap");
// The boxes a header box holds; the decoder reads them after it too.
constexpr uint32_t kHeaderBoxes[] = {Type("ihdr"), Type("colr"), Type("bpcc"),
                                     kPalette,     kMapping,     Type("cdef")};

struct Reader {
    bool palette = false, mapping = false;
    uint32_t channels = 0, precision = 0, mostComponent = 0;

    // A palette: its entries (at most 1024), its columns and their bits,
    // then every entry, each value in as many bytes as its bits take (at
    // most four).
    bool ReadPalette(std::span<const uint8_t> b) {
        if (palette || b.size() < 3) return false;
        const uint32_t entries = BigEndian(b, 0, 2);
        channels = b[2];
        if (entries == 0 || entries > 1024 || channels == 0 || b.size() < 3 + size_t(channels))
            return false;
        uint64_t bytes = 0;
        for (uint32_t i = 0; i < channels; ++i) {
            const uint32_t bits = (b[3 + i] & 0x7Fu) + 1;
            precision = std::max(precision, bits);
            bytes += std::min<uint32_t>((bits + 7) / 8, 4);
        }
        palette = true;
        return b.size() >= 3 + size_t(channels) + bytes * entries;
    }

    // A component mapping: a code-stream component (two bytes), a kind of
    // mapping and a palette column for each of the palette's columns.
    bool ReadMapping(std::span<const uint8_t> b) {
        if (!palette || mapping || b.size() < size_t(channels) * 4) return false;
        for (uint32_t i = 0; i < channels; ++i)
            mostComponent = std::max(mostComponent, BigEndian(b, 4 * size_t(i), 2));
        mapping = true;
        return true;
    }

    bool ReadHeaderBox(uint32_t type, std::span<const uint8_t> body) {
        if (type == kPalette) return ReadPalette(body);
        if (type == kMapping) return ReadMapping(body);
        return true;
    }

    // The boxes a header box holds: each is whole within it, its length
    // neither 0 nor beyond 32 bits.
    bool ReadHeader(std::span<const uint8_t> b) {
        while (!b.empty()) {
            BoxHeader box;
            if (!ReadBoxHeader(b, 0, box) || box.toEnd || box.length >> 32 != 0 ||
                !ReadHeaderBox(box.type, b.subspan(box.size, size_t(box.length) - box.size)))
                return false;
            b = b.subspan(size_t(box.length));
        }
        return true;
    }
};

} // namespace

bool ReadBoxHeader(std::span<const uint8_t> bytes, size_t at, BoxHeader& out) {
    out = BoxHeader();
    if (at > bytes.size() || bytes.size() - at < 8) return false;
    out.length = BigEndian(bytes, at, 4);
    out.type = BigEndian(bytes, at + 4, 4);
    if (out.length == 1) { // a 64-bit length follows the type
        out.size = 16;
        if (bytes.size() - at < 16) return false;
        out.length = uint64_t(BigEndian(bytes, at + 8, 4)) << 32 | BigEndian(bytes, at + 12, 4);
    } else if (out.length == 0) { // the box runs to the end
        out.toEnd = true;
        out.length = bytes.size() - at;
    }
    return out.length >= out.size && out.length <= bytes.size() - at;
}

bool ReadJp2Palette(std::span<const uint8_t> file, Jp2Palette& out, std::string& why) {
    Reader reader;
    bool header = false;
    size_t at = 0;
    while (true) {
        if (file.size() - at < 8) return why = "it has no code stream box", false;
        // The code stream box's own length is weighed where it is read.
        BoxHeader box;
        const bool whole = ReadBoxHeader(file, at, box);
        if (box.type == kCodeStream) {
            if (!header) return why = "its code stream comes before its header", false;
            break;
        }
        if (box.size == 16 && (file.size() - at < 16 || BigEndian(file, at + 8, 4) != 0))
            return why = "a box is longer than the decoder reads", false;
        if (!whole) return why = "a box runs past the end of the file", false;
        const uint32_t type = box.type;
        const uint64_t length = box.length;
        const std::span<const uint8_t> body =
            file.subspan(at + box.size, size_t(length) - box.size);
        if (type == kHeader) {
            if (!reader.ReadHeader(body)) return why = "its header box is damaged", false;
            header = true;
        } else if (header && std::find(std::begin(kHeaderBoxes), std::end(kHeaderBoxes), type) !=
                                 std::end(kHeaderBoxes)) {
            if (!reader.ReadHeaderBox(type, body)) return why = "its header is damaged", false;
        }
        at += size_t(length);
    }
    Jp2Palette palette;
    palette.applied = reader.palette && reader.mapping;
    if (palette.applied) {
        palette.channels = reader.channels;
        palette.precision = reader.precision;
        palette.mostComponent = reader.mostComponent;
    }
    out = palette;
    return true;
}

} // namespace platform::image::jpeg2000
