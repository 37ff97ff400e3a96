// JPEG pictures through libjpeg-turbo: decoding for the texture loaders,
// encoding for the data builder.
#pragma once

#include "platform/image/image.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::image {

// A JPEG whose components come in several scans (a progressive one, or one
// whose components are scanned apart) keeps the coefficients of the whole
// picture at full size while it decodes, at any scale. No JPEG is decoded
// that would keep more than this: a 24-megapixel 4:2:0 photograph keeps
// about 72 MB, one of 16384 x 16384 about 800 MB.
constexpr uint64_t kMaxJpegCoefficientBytes = uint64_t(256) << 20;

// What a JPEG's header says, read without decoding a pixel.
struct JpegHeader {
    int width = 0;
    int height = 0;
    bool arithmetic = false; // arithmetic-coded rather than Huffman-coded
    bool multiScan = false;  // its components come in several scans
    // Bytes of the coefficients a multi-scan picture keeps while it
    // decodes; 0 for a single-scan one, which keeps a row of blocks.
    uint64_t coefficientBytes = 0;
};

// Colour or grey JPEGs become X8R8G8B8 with alpha 255; so do CMYK and YCCK
// ones, their inks taken as inverted where an Adobe marker is (as photo
// tools write them) and as they are where none is. A damaged stream is
// refused with libjpeg's reason; nothing is printed. A picture is refused
// from its header as JpegReadable says; one of more than kMaxImagePixels
// is decoded at the smallest of 1/2, 1/4 and 1/8 scale that brings it
// within (so the result is smaller than its header says). A picture whose
// scans ask more work of the decoder than jpeg_work.h allows is refused:
// before decoding when its markers tell, else when the decoder meets the
// scan that goes beyond. A shortage of memory, ours or libjpeg's, is
// reported as such (image_error.h).
bool DecodeJpeg(std::span<const uint8_t> bytes, Image& out, std::string* error = nullptr);

// The header of the picture, without decoding a pixel. Only the
// arithmetic-coded kind can claim a huge picture in a few bytes and be
// right: callers with a limit of their own learn of it here. False when
// the bytes end before the frame header.
bool ReadJpegHeader(std::span<const uint8_t> bytes, JpegHeader& out, std::string* error = nullptr);
bool ReadJpegSize(std::span<const uint8_t> bytes, int& width, int& height,
                  std::string* error = nullptr);

// Whether DecodeJpeg reads a picture of that header from a file of
// `fileBytes`, and at what size. Refused, with DecodeJpeg's words: a side
// beyond kMaxImageSide; a picture larger than Huffman-coded data of that
// many bytes could describe (arithmetic coding has no such bound); a
// multi-scan one whose coefficients exceed kMaxJpegCoefficientBytes.
bool JpegReadable(const JpegHeader& header, uint64_t fileBytes, int& readWidth, int& readHeight,
                  std::string* error = nullptr);

// A 32-bit BGRA (alpha ignored) or R8G8B8 picture at quality 1..100.
bool EncodeJpeg(const Image& image, int quality, std::vector<uint8_t>& out,
                std::string* error = nullptr);

} // namespace platform::image
