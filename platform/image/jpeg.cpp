// libjpeg glue. libjpeg reports fatal errors through a callback that must not
// return, so it jumps back to the call with longjmp; everything the jump
// crosses lives in the state records below, declared before setjmp.
#include "platform/image/jpeg.h"

#include "platform/image/image_error.h"
#include "platform/image/jpeg_work.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <jpeglib.h>
#include <jerror.h>

namespace platform::image {

namespace {

struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// What the jump back to the call says: a fatal error of libjpeg's, or the
// bound on decoding work reached.
constexpr int kJumpForError = 1, kJumpForWork = 2;

void OnFatalError(j_common_ptr info) {
    auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
    (*info->err->format_message)(info, trap->message);
    std::longjmp(trap->jump, kJumpForError);
}

void OnMessage(j_common_ptr, int) {} // warnings about damaged data stay quiet

void InstallTrap(ErrorTrap& trap) {
    jpeg_std_error(&trap.manager);
    trap.manager.error_exit = OnFatalError;
    trap.manager.emit_message = OnMessage;
    trap.message[0] = 0;
}

// libjpeg's progress monitor, called between the rows and scans the
// decoder reads: it counts the steps of every scan the decoder meets and
// stops it, by the error trap's jump, before it takes one beyond the bound.
// The count before decoding (MeasureJpegWork) refuses nearly every such
// file at once; this one holds for any file the walk over its markers
// could not follow to its end.
struct WorkWatch {
    jpeg_progress_mgr manager;
    JpegWork work;
    int lastScan = 0;
    std::string refusal;
};

void OnProgress(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    auto* watch = reinterpret_cast<WorkWatch*>(info->progress);
    if (info->input_scan_number <= watch->lastScan) return;
    int maxH = 1, maxV = 1;
    for (int c = 0; c < info->num_components; ++c) {
        maxH = std::max(maxH, info->comp_info[c].h_samp_factor);
        maxV = std::max(maxV, info->comp_info[c].v_samp_factor);
    }
    uint64_t steps = 0;
    for (int i = 0; i < info->comps_in_scan; ++i) {
        const jpeg_component_info* c = info->cur_comp_info[i];
        steps += JpegScanSteps(JpegComponentBlocks(info->image_width, info->image_height,
                                                   c->h_samp_factor, c->v_samp_factor, maxH, maxV),
                               info->progressive_mode, info->Ss, info->Se);
    }
    // Every scan met since the last call is counted as this one.
    const uint64_t met = uint64_t(info->input_scan_number - watch->lastScan);
    watch->lastScan = info->input_scan_number;
    watch->work.scans += met;
    watch->work.steps += steps * met;
    if (!JpegWorkAllowed(watch->work, true, &watch->refusal))
        std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, kJumpForWork);
}

struct DecodeState {
    jpeg_decompress_struct info;
    ErrorTrap trap;
    WorkWatch watch;
    Image image;
};

struct EncodeState {
    jpeg_compress_struct info;
    ErrorTrap trap;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

// Whether Huffman-coded data of that many bytes can describe the picture
// its header claims. Each 8 x 8 block of the scan's component gets a code of
// at least one bit, and no component is sampled more coarsely than a
// quarter of the picture's resolution: so the data holds at least one bit
// for every 32 x 32 pixels. A few bytes claiming a huge picture are refused
// before its memory is taken.
bool HuffmanDataCanHold(const JpegHeader& header, uint64_t bytes) {
    const uint64_t across = (uint64_t(header.width) + 31) / 32;
    const uint64_t down = (uint64_t(header.height) + 31) / 32;
    return across * down <= bytes * 8;
}

uint64_t RoundUp(uint64_t value, uint64_t step) {
    return (value + step - 1) / step * step;
}

// The header's facts from libjpeg's view of it. A multi-scan picture keeps
// for each component its 8 x 8 blocks of 64 coefficients, as many as its
// sampling gives, rounded up to whole units of its sampling factors.
JpegHeader HeaderOf(const jpeg_decompress_struct& info) {
    JpegHeader header;
    header.width = int(std::min(info.image_width, JDIMENSION(INT32_MAX)));
    header.height = int(std::min(info.image_height, JDIMENSION(INT32_MAX)));
    header.arithmetic = info.arith_code != 0;
    header.multiScan = info.progressive_mode || info.comps_in_scan < info.num_components;
    if (!header.multiScan) return header;
    int maxH = 1, maxV = 1;
    for (int c = 0; c < info.num_components; ++c) {
        maxH = std::max(maxH, info.comp_info[c].h_samp_factor);
        maxV = std::max(maxV, info.comp_info[c].v_samp_factor);
    }
    for (int c = 0; c < info.num_components; ++c) {
        const uint64_t h = uint64_t(std::max(info.comp_info[c].h_samp_factor, 1));
        const uint64_t v = uint64_t(std::max(info.comp_info[c].v_samp_factor, 1));
        const uint64_t across =
            (uint64_t(info.image_width) * h + uint64_t(maxH) * 8 - 1) / (uint64_t(maxH) * 8);
        const uint64_t down =
            (uint64_t(info.image_height) * v + uint64_t(maxV) * 8 - 1) / (uint64_t(maxV) * 8);
        header.coefficientBytes += RoundUp(across, h) * RoundUp(down, v) * DCTSIZE2 * sizeof(JCOEF);
    }
    return header;
}

std::string SizeText(int64_t width, int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// The denominator of the scale DecodeJpeg reads the picture at: the
// smallest of 1, 2, 4 and 8 that brings it within the pixel bound
// (libjpeg scales as it decodes, so the full-size picture never takes
// memory); false, with the reason, when the picture is refused.
bool ChooseScale(const JpegHeader& header, uint64_t fileBytes, unsigned& denominator,
                 std::string* error) {
    if (header.width <= 0 || header.height <= 0 || header.width > kMaxImageSide ||
        header.height > kMaxImageSide)
        return ImageFail(error, "JPEG is too large");
    if (!header.arithmetic && !HuffmanDataCanHold(header, fileBytes))
        return ImageFail(error, "JPEG data of " + std::to_string(fileBytes) +
                                    " bytes cannot hold a " +
                                    SizeText(header.width, header.height) + " picture");
    if (header.coefficientBytes > kMaxJpegCoefficientBytes)
        return ImageFail(error, "the JPEG picture is " + SizeText(header.width, header.height) +
                                    " pixels in several scans, whose coefficients (" +
                                    std::to_string(header.coefficientBytes >> 20) +
                                    " MiB) are more than the " +
                                    std::to_string(kMaxJpegCoefficientBytes >> 20) +
                                    " MiB a picture may keep while it decodes");
    for (unsigned d : {1u, 2u, 4u, 8u})
        if (WithinPixelBound((header.width + d - 1) / d, (header.height + d - 1) / d)) {
            denominator = d;
            return true;
        }
    return ImageTooManyPixels(error, "the JPEG picture", header.width, header.height);
}

// CMYK pixels, four bytes each, made B, G, R and X in place: each colour is
// what is left of the light by its ink and the black ink.
void CmykToBgrx(std::vector<uint8_t>& pixels, bool inverted) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        uint8_t* p = &pixels[i];
        const unsigned flip = inverted ? 0 : 255;
        const unsigned c = p[0] ^ flip, m = p[1] ^ flip, y = p[2] ^ flip, k = p[3] ^ flip;
        p[0] = uint8_t((y * k + 127) / 255);
        p[1] = uint8_t((m * k + 127) / 255);
        p[2] = uint8_t((c * k + 127) / 255);
    }
}

void StartDecode(DecodeState& s, std::span<const uint8_t> bytes) {
    jpeg_create_decompress(&s.info);
    jpeg_mem_src(&s.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&s.info, TRUE);
}

bool Decode(DecodeState& s, std::span<const uint8_t> bytes, std::string* error) {
    s.info.err = &s.trap.manager;
    if (const int jump = setjmp(s.trap.jump)) {
        const bool shortOfMemory = s.trap.manager.msg_code == JERR_OUT_OF_MEMORY;
        jpeg_destroy_decompress(&s.info);
        if (jump == kJumpForWork) return ImageFail(error, s.watch.refusal);
        if (shortOfMemory) return ImageOutOfMemory(error, "the JPEG picture");
        return ImageFail(error, std::string("JPEG cannot be read: ") + s.trap.message);
    }
    StartDecode(s, bytes);
    unsigned denominator = 1;
    if (!ChooseScale(HeaderOf(s.info), bytes.size(), denominator, error) ||
        !JpegWorkAllowed(MeasureJpegWork(bytes), false, error)) {
        jpeg_destroy_decompress(&s.info);
        return false;
    }
    s.watch.manager.progress_monitor = OnProgress;
    s.watch.work.width = int(std::min(s.info.image_width, JDIMENSION(INT32_MAX)));
    s.watch.work.height = int(std::min(s.info.image_height, JDIMENSION(INT32_MAX)));
    s.watch.work.arithmetic = s.info.arith_code != 0;
    s.info.progress = &s.watch.manager;
    const bool cmyk = s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK;
    s.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    s.info.scale_num = 1;
    s.info.scale_denom = denominator;
    jpeg_start_decompress(&s.info);
    try {
        s.image =
            MakeImage(PixelFormat::X8R8G8B8, int(s.info.output_width), int(s.info.output_height));
    } catch (const std::bad_alloc&) {
        jpeg_destroy_decompress(&s.info);
        return ImageOutOfMemory(error, "the JPEG picture");
    }
    while (s.info.output_scanline < s.info.output_height) {
        JSAMPROW row = s.image.pixels.data() +
                       size_t(s.info.output_scanline) * size_t(s.info.output_width) * 4;
        jpeg_read_scanlines(&s.info, &row, 1);
    }
    // Photo tools write CMYK (and YCCK, which libjpeg makes CMYK) inverted,
    // and say so with an Adobe marker; without one the inks are as stored.
    const bool inverted = s.info.saw_Adobe_marker != 0;
    jpeg_finish_decompress(&s.info);
    jpeg_destroy_decompress(&s.info);
    if (cmyk) CmykToBgrx(s.image.pixels, inverted);
    // The X bytes are left as libjpeg wrote them; make them opaque.
    for (size_t i = 3; i < s.image.pixels.size(); i += 4)
        s.image.pixels[i] = 255;
    return true;
}

bool ReadHeader(DecodeState& s, std::span<const uint8_t> bytes, JpegHeader& out,
                std::string* error) {
    s.info.err = &s.trap.manager;
    if (setjmp(s.trap.jump)) {
        jpeg_destroy_decompress(&s.info);
        return ImageFail(error, std::string("JPEG cannot be read: ") + s.trap.message);
    }
    StartDecode(s, bytes);
    out = HeaderOf(s.info);
    jpeg_destroy_decompress(&s.info);
    return true;
}

bool Encode(EncodeState& s, const Image& image, int quality, std::string* error) {
    s.info.err = &s.trap.manager;
    if (setjmp(s.trap.jump)) {
        jpeg_destroy_compress(&s.info);
        std::free(s.buffer);
        s.buffer = nullptr;
        return ImageFail(error, std::string("JPEG cannot be written: ") + s.trap.message);
    }
    jpeg_create_compress(&s.info);
    jpeg_mem_dest(&s.info, &s.buffer, &s.size);
    s.info.image_width = JDIMENSION(image.width);
    s.info.image_height = JDIMENSION(image.height);
    const bool packed = image.format == PixelFormat::R8G8B8;
    s.info.input_components = packed ? 3 : 4;
    s.info.in_color_space = packed ? JCS_EXT_BGR : JCS_EXT_BGRX;
    jpeg_set_defaults(&s.info);
    jpeg_set_quality(&s.info, quality, TRUE);
    jpeg_start_compress(&s.info, TRUE);
    const size_t pitch = RowPitch(image.format, image.width);
    while (s.info.next_scanline < s.info.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(image.pixels.data() + size_t(s.info.next_scanline) * pitch);
        jpeg_write_scanlines(&s.info, &row, 1);
    }
    jpeg_finish_compress(&s.info);
    jpeg_destroy_compress(&s.info);
    return true;
}

} // namespace

bool DecodeJpeg(std::span<const uint8_t> bytes, Image& out, std::string* error) {
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return ImageFail(error, "not a JPEG file");
    auto state = std::make_unique<DecodeState>();
    InstallTrap(state->trap);
    if (!Decode(*state, bytes, error)) return false;
    out = std::move(state->image);
    return true;
}

bool ReadJpegHeader(std::span<const uint8_t> bytes, JpegHeader& out, std::string* error) {
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return ImageFail(error, "not a JPEG file");
    auto state = std::make_unique<DecodeState>();
    InstallTrap(state->trap);
    return ReadHeader(*state, bytes, out, error);
}

bool ReadJpegSize(std::span<const uint8_t> bytes, int& width, int& height, std::string* error) {
    JpegHeader header;
    if (!ReadJpegHeader(bytes, header, error)) return false;
    width = header.width;
    height = header.height;
    return true;
}

bool JpegReadable(const JpegHeader& header, uint64_t fileBytes, int& readWidth, int& readHeight,
                  std::string* error) {
    unsigned denominator = 1;
    if (!ChooseScale(header, fileBytes, denominator, error)) return false;
    readWidth = int((unsigned(header.width) + denominator - 1) / denominator);
    readHeight = int((unsigned(header.height) + denominator - 1) / denominator);
    return true;
}

bool EncodeJpeg(const Image& image, int quality, std::vector<uint8_t>& out, std::string* error) {
    if (image.format != PixelFormat::R8G8B8 && BitsPerPixel(image.format) != 32)
        return ImageFail(error,
                         std::string("a JPEG cannot be written from ") + FormatName(image.format));
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != LevelSize(image.format, image.width, image.height))
        return ImageFail(error, "picture size does not match its pixels");
    if (quality < 1 || quality > 100) return ImageFail(error, "JPEG quality must be 1..100");
    auto state = std::make_unique<EncodeState>();
    InstallTrap(state->trap);
    if (!Encode(*state, image, quality, error)) return false;
    out.assign(state->buffer, state->buffer + state->size);
    std::free(state->buffer);
    return true;
}

} // namespace platform::image
