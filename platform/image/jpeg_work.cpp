// Counting a JPEG's scans and their steps from its markers, before the
// decoder sees the file.
#include "platform/image/jpeg_work.h"

#include "platform/image/image_error.h"

#include <algorithm>
#include <cstring>

namespace platform::image {

namespace {

constexpr uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kTem = 0x01;
constexpr int kMaxComponents = 4; // as libjpeg reads them

struct Component {
    int id = 0;
    int h = 1;
    int v = 1;
};

struct Frame {
    bool seen = false;
    bool progressive = false;
    int componentCount = 0;
    Component components[kMaxComponents];
    int maxH = 1;
    int maxV = 1;
};

bool IsRestart(uint8_t marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC).
bool IsFrame(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

unsigned BigEndian16(std::span<const uint8_t> bytes, size_t at) {
    return unsigned(bytes[at]) << 8 | bytes[at + 1];
}

// The frame header's segment (after its length): false when it is not one
// the decoder reads.
bool ReadFrame(std::span<const uint8_t> segment, uint8_t marker, Frame& frame, JpegWork& work) {
    if (segment.size() < 6) return false;
    const int count = segment[5];
    if (count < 1 || count > kMaxComponents || segment.size() < 6 + 3 * size_t(count)) return false;
    frame.seen = true;
    frame.progressive = (marker & 0x03) == 0x02; // SOF2, SOF6, SOF10, SOF14
    work.arithmetic = marker >= 0xC9;
    work.height = int(BigEndian16(segment, 1));
    work.width = int(BigEndian16(segment, 3));
    frame.componentCount = count;
    for (int c = 0; c < count; ++c) {
        const uint8_t* p = &segment[6 + 3 * size_t(c)];
        Component& component = frame.components[c];
        component.id = p[0];
        component.h = std::max(p[1] >> 4, 1);
        component.v = std::max(p[1] & 15, 1);
        frame.maxH = std::max(frame.maxH, component.h);
        frame.maxV = std::max(frame.maxV, component.v);
    }
    for (int c = 0; c < count; ++c)
        work.blocks +=
            JpegComponentBlocks(uint64_t(work.width), uint64_t(work.height), frame.components[c].h,
                                frame.components[c].v, frame.maxH, frame.maxV);
    return true;
}

// The steps of the scan whose header is `segment` (after its length).
bool ReadScan(std::span<const uint8_t> segment, const Frame& frame, JpegWork& work) {
    if (!frame.seen || segment.empty()) return false;
    const size_t count = segment[0];
    if (segment.size() < 1 + 2 * count + 3) return false;
    const int ss = segment[1 + 2 * count], se = segment[2 + 2 * count];
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < frame.componentCount; ++c) {
            const Component& component = frame.components[c];
            if (component.id != segment[1 + 2 * i]) continue;
            const uint64_t blocks =
                JpegComponentBlocks(uint64_t(work.width), uint64_t(work.height), component.h,
                                    component.v, frame.maxH, frame.maxV);
            work.steps += JpegScanSteps(blocks, frame.progressive, ss, se);
            break;
        }
    ++work.scans;
    return true;
}

// Where the coded data that starts at `at` ends: at the first marker other
// than a restart marker (a 0xFF followed by a zero byte is data, more
// 0xFF bytes are fill).
size_t EndOfCodedData(std::span<const uint8_t> bytes, size_t at) {
    while (at < bytes.size()) {
        const void* mark = std::memchr(bytes.data() + at, 0xFF, bytes.size() - at);
        if (!mark) return bytes.size();
        at = size_t(static_cast<const uint8_t*>(mark) - bytes.data());
        size_t next = at + 1;
        while (next < bytes.size() && bytes[next] == 0xFF)
            ++next;
        if (next >= bytes.size()) return bytes.size();
        if (bytes[next] != 0 && !IsRestart(bytes[next])) return next - 1;
        at = next + 1;
    }
    return bytes.size();
}

std::string SizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

} // namespace

uint64_t JpegComponentBlocks(uint64_t width, uint64_t height, int h, int v, int maxH, int maxV) {
    const uint64_t unitsAcross = (width + uint64_t(maxH) * 8 - 1) / (uint64_t(maxH) * 8);
    const uint64_t unitsDown = (height + uint64_t(maxV) * 8 - 1) / (uint64_t(maxV) * 8);
    return unitsAcross * uint64_t(h) * unitsDown * uint64_t(v);
}

uint64_t JpegScanSteps(uint64_t blocks, bool progressive, int ss, int se) {
    const int band = progressive ? std::clamp(se - ss + 1, 1, 64) : 64;
    return blocks * (uint64_t(band) + kJpegBlockSteps);
}

JpegWork MeasureJpegWork(std::span<const uint8_t> bytes) {
    JpegWork work;
    Frame frame;
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != kSoi) return work;
    size_t at = 2;
    while (at + 1 < bytes.size()) {
        if (bytes[at] != 0xFF) break; // not a marker where one belongs
        while (at + 1 < bytes.size() && bytes[at + 1] == 0xFF)
            ++at;
        if (at + 1 >= bytes.size()) break;
        const uint8_t marker = bytes[at + 1];
        at += 2;
        if (marker == kEoi) break;
        if (IsRestart(marker) || marker == kTem) continue;
        if (marker == 0 || marker == kSoi || at + 2 > bytes.size()) break;
        const size_t length = BigEndian16(bytes, at);
        if (length < 2 || length > bytes.size() - at) break;
        const std::span<const uint8_t> segment = bytes.subspan(at + 2, length - 2);
        at += length;
        if (IsFrame(marker)) {
            if (frame.seen || !ReadFrame(segment, marker, frame, work)) break;
        } else if (marker == kSos) {
            if (!ReadScan(segment, frame, work)) break;
            at = EndOfCodedData(bytes, at);
        }
    }
    return work;
}

bool JpegWorkAllowed(const JpegWork& work, bool partial, std::string* error) {
    const uint64_t most = work.arithmetic ? kMaxArithmeticJpegSteps : kMaxJpegSteps;
    const bool tooManyScans = work.scans > kMaxJpegScans;
    if (!tooManyScans && work.steps <= most) return true;
    // The steps are the bound's own measure; the one who made the picture
    // is told what to do about it. Their remedy is the usual coding, in one
    // scan, which costs the fewest steps a picture of those blocks can.
    std::string picture =
        work.arithmetic ? "the JPEG picture in arithmetic coding is " : "the JPEG picture is ";
    picture += SizeText(work.width, work.height) + " pixels";
    if (work.scans > 1 || partial)
        picture += " in " + std::to_string(work.scans) + (work.scans == 1 ? " scan" : " scans") +
                   (partial ? " or more" : "");
    const bool ordinaryTooCostly = work.blocks > kMaxJpegSteps / JpegScanSteps(1, false, 0, 63);
    const std::string remedy =
        ordinaryTooCostly ? " (saved again as an ordinary JPEG of fewer pixels, it is read)"
                          : " (saved again as an ordinary JPEG, it is read)";
    if (tooManyScans)
        return ImageFail(error, picture + ", more than the " + std::to_string(kMaxJpegScans) +
                                    " a picture may have" + remedy);
    return ImageFail(error, picture +
                                ": it would take longer to decode than the few seconds a picture "
                                "may take" +
                                remedy);
}

} // namespace platform::image
