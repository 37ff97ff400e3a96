// Picture files of any kind: told apart by their first bytes, judged by
// their headers before their bodies are read, decoded to 32-bit BGRA.
#include "platform/image/picture.h"

#include "platform/binary_io.h"
#include "platform/image/bmp.h"
#include "platform/image/convert.h"
#include "platform/image/dds.h"
#include "platform/image/image_error.h"
#include "platform/image/jpeg.h"
#include "platform/image/png.h"
#include "platform/image/tga.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::image {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kTgaHeaderBytes = 18;

// Whether an 18-byte Targa header is one the Targa reader knows enough to
// judge: a colour-mapped, true-colour or grey type (plain or run-length),
// a colour map present or not, a usual bit count and a size.
bool LooksLikeTarga(std::span<const uint8_t> bytes) {
    if (bytes.size() < kTgaHeaderBytes) return false;
    const uint8_t mapType = bytes[1], type = bytes[2], bits = bytes[16];
    const unsigned width = unsigned(bytes[12] | bytes[13] << 8);
    const unsigned height = unsigned(bytes[14] | bytes[15] << 8);
    const uint8_t plain = uint8_t(type & ~8);
    if (mapType > 1 || plain < 1 || plain > 3) return false;
    if (plain == 1 && mapType != 1) return false; // colour-mapped without a map
    if (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32) return false;
    return width > 0 && height > 0;
}

// How the readers name the picture when they refuse it for its size.
std::string Called(const PictureHeader& header) {
    switch (header.kind) {
    case PictureKind::Jpeg:
        return "the JPEG picture";
    case PictureKind::Png:
        return "the PNG picture";
    case PictureKind::Bmp:
        return "the bitmap";
    case PictureKind::Dds:
        return header.faces > 1 ? "the DDS cube map" : "the DDS texture";
    case PictureKind::Tga:
        return "the Targa";
    default:
        return "the picture";
    }
}

bool NotAPicture(std::string* error) {
    return ImageFail(error, "not a picture: its first bytes are none of JPEG, PNG, BMP or DDS, "
                            "nor a Targa header");
}

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The PNG's size from its first chunk, which must be its header.
bool ReadPngSize(std::span<const uint8_t> bytes, int& width, int& height, std::string* error) {
    if (bytes.size() < 8 + 8 + 13) return ImageFail(error, "PNG header is truncated");
    if (BigEndian32(&bytes[8]) != 13 || std::memcmp(&bytes[12], "IHDR", 4) != 0)
        return ImageFail(error, "PNG does not begin with its header chunk");
    const uint32_t w = BigEndian32(&bytes[16]), h = BigEndian32(&bytes[20]);
    width = int(std::min(w, uint32_t(INT32_MAX)));
    height = int(std::min(h, uint32_t(INT32_MAX)));
    return true;
}

// The header of a picture of a known kind, as its reader reads it.
bool ReadHeaderOf(std::span<const uint8_t> bytes, uint64_t fileBytes, PictureHeader& h,
                  std::string* error) {
    switch (h.kind) {
    case PictureKind::Jpeg: {
        JpegHeader jpeg;
        if (!ReadJpegHeader(bytes, jpeg, error)) return false;
        h.width = jpeg.width;
        h.height = jpeg.height;
        return JpegReadable(jpeg, fileBytes, h.readWidth, h.readHeight, error);
    }
    case PictureKind::Png:
        return ReadPngSize(bytes, h.width, h.height, error);
    case PictureKind::Bmp:
        return ReadBmpSize(bytes, h.width, h.height, error);
    case PictureKind::Tga: {
        TgaHeader tga;
        if (!ReadTgaHeader(bytes, tga, error)) return false;
        h.width = tga.width;
        h.height = tga.height;
        return true;
    }
    case PictureKind::Dds: {
        DdsHeader dds;
        switch (ReadDdsHeader(bytes, dds)) {
        case DdsHeaderStatus::Ok:
            break;
        case DdsHeaderStatus::BadSize:
            return ImageFail(error, "DDS header size is not 124");
        default:
            return ImageFail(error, "DDS header is truncated");
        }
        h.width = int(std::min(dds.width, uint32_t(INT32_MAX)));
        h.height = int(std::min(dds.height, uint32_t(INT32_MAX)));
        h.faces = (dds.caps2 & kDdsCaps2CubeMap) ? 6 : 1;
        return true;
    }
    case PictureKind::Unknown:
        break;
    }
    return NotAPicture(error);
}

// The most bytes a header of that kind takes; a JPEG's has no bound.
uint64_t LongestHeader(PictureKind kind) {
    switch (kind) {
    case PictureKind::Png:
        return 8 + 8 + 13;
    case PictureKind::Bmp:
        return 14 + 1024 + 16; // the longest info header and its masks
    case PictureKind::Dds:
        return kDdsHeaderSize;
    case PictureKind::Tga:
        return kTgaHeaderBytes;
    default:
        return UINT64_MAX;
    }
}

} // namespace

PictureKind SniffPicture(std::span<const uint8_t> bytes) {
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return PictureKind::Jpeg;
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0)
        return PictureKind::Png;
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return PictureKind::Bmp;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "DDS ", 4) == 0) return PictureKind::Dds;
    if (LooksLikeTarga(bytes)) return PictureKind::Tga;
    return PictureKind::Unknown;
}

const char* PictureKindName(PictureKind kind) {
    switch (kind) {
    case PictureKind::Jpeg:
        return "JPEG";
    case PictureKind::Png:
        return "PNG";
    case PictureKind::Bmp:
        return "BMP";
    case PictureKind::Dds:
        return "DDS";
    case PictureKind::Tga:
        return "Targa";
    case PictureKind::Unknown:
        break;
    }
    return "unknown";
}

HeaderVerdict JudgePictureHeader(std::span<const uint8_t> head, uint64_t fileBytes,
                                 PictureHeader& out, std::string* error) {
    const bool whole = head.size() >= fileBytes;
    PictureHeader h;
    h.kind = SniffPicture(head);
    if (h.kind == PictureKind::Unknown) {
        if (!whole && head.size() < kTgaHeaderBytes) return HeaderVerdict::Unread;
        NotAPicture(error);
        return HeaderVerdict::Refused;
    }
    std::string why;
    if (!ReadHeaderOf(head, fileBytes, h, &why)) {
        // A JPEG's header is judged only once its frame header is there;
        // JpegReadable's own refusals come after it.
        const bool cut = h.kind != PictureKind::Jpeg || h.width == 0;
        if (!whole && cut && head.size() < LongestHeader(h.kind)) return HeaderVerdict::Unread;
        ImageFail(error, why);
        return HeaderVerdict::Refused;
    }
    if (h.kind != PictureKind::Jpeg) {
        const std::string size = std::to_string(h.width) + " x " + std::to_string(h.height);
        if (h.width <= 0 || h.height <= 0) {
            ImageFail(error, Called(h) + " has no pixels (" + size + ")");
            return HeaderVerdict::Refused;
        }
        if (h.width > kMaxImageSide || h.height > kMaxImageSide) {
            ImageFail(error, Called(h) + " is " + size + " pixels; no side may be more than " +
                                 std::to_string(kMaxImageSide));
            return HeaderVerdict::Refused;
        }
        if (!WithinPixelBound(h.width, h.height, h.faces)) {
            ImageTooManyPixels(error, Called(h), h.width, h.height, h.faces);
            return HeaderVerdict::Refused;
        }
        h.readWidth = h.width;
        h.readHeight = h.height;
    }
    out = h;
    return HeaderVerdict::Accepted;
}

bool DecodePicture(std::span<const uint8_t> bytes, Image& out, std::string* error) {
    switch (SniffPicture(bytes)) {
    case PictureKind::Jpeg:
        return DecodeJpeg(bytes, out, error);
    case PictureKind::Png:
        return DecodePng(bytes, out, error);
    case PictureKind::Bmp:
        return DecodeBmp(bytes, out, error);
    case PictureKind::Tga:
        return DecodeTga(bytes, out, error);
    case PictureKind::Dds: {
        TextureImage texture;
        if (!DecodeDds(bytes, texture, error)) return false;
        Image top = ToBgra8(texture.Level(0, 0));
        if (!HasAlphaChannel(texture.format)) top.format = PixelFormat::X8R8G8B8;
        out = std::move(top);
        return true;
    }
    case PictureKind::Unknown:
        break;
    }
    return NotAPicture(error);
}

bool ReadPictureSize(std::span<const uint8_t> bytes, int& width, int& height, std::string* error) {
    PictureHeader h;
    h.kind = SniffPicture(bytes);
    if (h.kind == PictureKind::Jpeg) return ReadJpegSize(bytes, width, height, error);
    if (!ReadHeaderOf(bytes, bytes.size(), h, error)) return false;
    width = h.width;
    height = h.height;
    return true;
}

PictureFileRead ReadPictureFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes,
                                PictureHeader& header, std::string* error,
                                const AcceptHeader& accept, uint64_t* fileBytes) {
    std::vector<uint8_t> data;
    const auto failed = [&](PictureFileRead how, const std::string& why) {
        ImageFail(error, why);
        if (how == PictureFileRead::Refused) bytes = std::move(data);
        return how;
    };
    FileReader file;
    std::string why;
    if (!file.Open(path, &why)) return failed(PictureFileRead::Failed, why);
    const uint64_t size = file.Size();
    if (fileBytes) *fileBytes = size;
    // A file too large to read is judged by its header all the same, so
    // that its refusal names the picture as any other does.
    const auto tooLarge = [&](const std::string& what) {
        return failed(PictureFileRead::Refused,
                      path.string() + ": " + what + " a file of " + std::to_string(size) +
                          " bytes, more than the " + std::to_string(kMaxPictureFileBytes) +
                          " a picture file may have");
    };
    const auto readUpTo = [&](uint64_t end) {
        const size_t had = data.size();
        data.resize(size_t(end));
        return file.ReadBytes(data.data() + had, data.size() - had);
    };
    if (!readUpTo(std::min<uint64_t>(size, kPictureHeadBytes)))
        return failed(PictureFileRead::Failed, "cannot read " + path.string() + ": read failed");
    PictureHeader h;
    HeaderVerdict verdict = JudgePictureHeader(data, size, h, &why);
    if (verdict == HeaderVerdict::Unread) {
        if (size > kMaxPictureFileBytes)
            return tooLarge("no picture header in the first " + std::to_string(data.size()) +
                            " bytes of");
        if (!readUpTo(size))
            return failed(PictureFileRead::Failed,
                          "cannot read " + path.string() + ": read failed");
        verdict = JudgePictureHeader(data, size, h, &why);
    }
    if (verdict != HeaderVerdict::Accepted || (accept && !accept(h, &why)))
        return failed(PictureFileRead::Refused, path.string() + ": " + why);
    if (size > kMaxPictureFileBytes)
        return tooLarge(Called(h) + " is " + std::to_string(h.width) + " x " +
                        std::to_string(h.height) + " pixels in");
    if (data.size() < size && !readUpTo(size))
        return failed(PictureFileRead::Failed, "cannot read " + path.string() + ": read failed");
    bytes = std::move(data);
    header = h;
    return PictureFileRead::Read;
}

bool LoadPictureFile(const std::filesystem::path& path, Image& out, std::string* error) {
    std::vector<uint8_t> bytes;
    PictureHeader header;
    if (ReadPictureFile(path, bytes, header, error) != PictureFileRead::Read) return false;
    if (DecodePicture(bytes, out, error)) return true;
    if (error) *error = path.string() + ": " + *error;
    return false;
}

} // namespace platform::image
