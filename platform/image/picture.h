// Reading a picture file of any kind the engines use, told apart by its
// first bytes, not by its name, and judged by its header before the rest
// of it is read.
#pragma once

#include "platform/image/image.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace platform::image {

enum class PictureKind { Unknown, Jpeg, Png, Bmp, Dds, Tga };

// JPEG (FF D8), PNG (its eight-byte signature), BMP ("BM"), DDS ("DDS ");
// then Targa, which has no mark of its own: bytes whose 18-byte header is
// one the Targa reader knows (its image type, colour map and bits a pixel,
// a size); anything else is Unknown.
PictureKind SniffPicture(std::span<const uint8_t> bytes);

// "JPEG", "PNG", "BMP", "DDS", "Targa"; "unknown".
const char* PictureKindName(PictureKind kind);

// What a picture's header says.
struct PictureHeader {
    PictureKind kind = PictureKind::Unknown;
    // As the header claims (a DDS: its largest level).
    int width = 0;
    int height = 0;
    int faces = 1; // six for a DDS cube map
    // As the reader decodes it: smaller than claimed for a JPEG beyond the
    // pixel bound.
    int readWidth = 0;
    int readHeight = 0;
};

enum class HeaderVerdict {
    Accepted, // read, and its reader reads a picture of that size
    Refused,  // no picture, or one its reader refuses (the error says why)
    Unread,   // the bytes end before the header does (a JPEG may put
              // tens of kilobytes before it)
};

// Judges a picture from the first bytes of its file, `fileBytes` long in
// all, as its reader would judge the header: the kind, a damaged header,
// a side beyond kMaxImageSide, more than kMaxImagePixels for a reader that
// cannot decode smaller, and a JPEG that JpegReadable refuses. Refusals
// use the reader's own words.
HeaderVerdict JudgePictureHeader(std::span<const uint8_t> head, uint64_t fileBytes,
                                 PictureHeader& out, std::string* error = nullptr);

// The picture as a 32-bit BGRA image (A8R8G8B8 when the file has alpha, else
// X8R8G8B8); for a DDS, its first face's largest level.
bool DecodePicture(std::span<const uint8_t> bytes, Image& out, std::string* error = nullptr);

// The size its header claims, without decoding (for a DDS, its largest
// level); false when the header cannot be read.
bool ReadPictureSize(std::span<const uint8_t> bytes, int& width, int& height,
                     std::string* error = nullptr);

// The first bytes read of a picture file before it is judged: more than
// any header but a JPEG's with much before its frame.
constexpr size_t kPictureHeadBytes = 64 * 1024;

enum class PictureFileRead {
    Read,    // the whole file is in `bytes`
    Refused, // judged by its content: no picture, one refused by its header
             // (JudgePictureHeader or the caller's `accept`), or a file
             // larger than kMaxPictureFileBytes
    Failed,  // it could not be read (missing, unreadable)
};

// A limit of the caller's own on a picture's header; false with the reason.
using AcceptHeader = std::function<bool(const PictureHeader&, std::string*)>;

// Reads a picture file header first: its first kPictureHeadBytes are
// judged (JudgePictureHeader, then `accept`), and only a picture that
// passes has the rest of the file read; a refused one costs the reading of
// its head only. A header the head does not hold is judged from the whole
// file. A file larger than kMaxPictureFileBytes is refused after its
// header (its words name the picture's size), never read whole. Errors
// name the file.
// A refused file leaves in `bytes` what its verdict rested on: the first
// bytes of the file that were judged (its head, or the whole of it when
// the head held no header), with its length in `fileBytes`, so that the
// verdict can be known again by those bytes alone.
PictureFileRead ReadPictureFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes,
                                PictureHeader& header, std::string* error = nullptr,
                                const AcceptHeader& accept = {}, uint64_t* fileBytes = nullptr);

// Reads the file as above and decodes it.
bool LoadPictureFile(const std::filesystem::path& path, Image& out, std::string* error = nullptr);

} // namespace platform::image
