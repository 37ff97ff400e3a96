// Converting one installed compressed file (".tex", JPEG-2000) into what
// the display reads: a model texture becomes a DDS with its mip chain, a
// load screen becomes a bitmap. The source is deleted only once its output
// is completely written; a file that cannot be converted stays in place.
#pragma once

#include "platform/image/image.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>

namespace lumivane {

class ImageCodecTable;

// Textures whose names carry one of these marks are height maps that become
// normal maps.
bool IsBumpTextureName(std::string_view fileName);

// Levels of a cache DDS: every halving down to the one whose smaller side is
// 8 (a picture with a side below 8 keeps one level).
int CacheMipCount(int width, int height);

// The DDS of a decoded texture. Sides are stretched up to powers of two
// first. A 32-bit source (with alpha) gives DXT3; a 24-bit one DXT1, or
// for a bump texture an R5G6B5 normal map from the red channel with
// amplitude 10, each level computed from the same level of the chain.
// Empty when it cannot be made, or once `cancel` is set: it is looked at
// between levels and while each is compressed.
platform::image::TextureImage MakeCacheTexture(const platform::image::Image& source, bool bump,
                                               const std::atomic<bool>* cancel = nullptr);

// An R5G6B5 normal map of a 32-bit BGRA picture's red channel as heights
// (red / 255 x amplitude); empty once `cancel` is set.
platform::image::Image NormalMapFromRed(const platform::image::Image& bgra, float amplitude,
                                        const std::atomic<bool>* cancel = nullptr);

// The two halves of a conversion. The first decodes the source: it runs in
// a process of its own under hard limits (texture_decoder.h), and hands
// the picture over as the Targa beside the source ("x.tex" -> "x.tga"),
// written through the Targa codec. The second, in the program, makes what
// the display reads from that Targa and then deletes the source and the
// Targa.
enum class SourceOutcome {
    Decoded,     // the Targa is written
    Refused,     // the source's bytes do not decode: converting it again cannot help
    OutOfMemory, // it wanted more memory than there was
    Failed,      // it could not be read, or the Targa not written
};
std::filesystem::path TargaBeside(const std::filesystem::path& texFile);
// In this process, the source opened and its Targa written by name (the
// Targa is removed again when it is not written whole).
SourceOutcome DecodeSourceToTarga(const ImageCodecTable& codecs,
                                  const std::filesystem::path& texFile,
                                  std::string* error = nullptr);
// The same on descriptors opened for it, as the decoder does it under its
// system-call filter: the source's bytes are read from `source`, and its
// picture written as a Targa into `targa` (an empty file). It opens and
// names no file; `texFile` only names the source in what is said.
SourceOutcome DecodeOpenSource(const ImageCodecTable& codecs, const std::filesystem::path& texFile,
                               int source, int targa, std::string* error = nullptr);

// "Models\Textures\x.tga" read back, made into "x.dds"; then "x.tga" and
// "x.tex" are deleted, the Targa first: an end between the two leaves the
// source, which the next start converts, and never the Targa alone. False
// (with the reason) leaves "x.tex" where it was and removes "x.tga"; so
// does `cancel`, set from another thread.
bool FinishTexture(const ImageCodecTable& codecs, const std::filesystem::path& texFile,
                   std::string* error = nullptr, const std::atomic<bool>* cancel = nullptr);
// "LoadScreens\x.tga" read back, written as the bitmap "x.bmp"; then "x.tga"
// and "x.tex" are deleted, in that order.
bool FinishLoadScreen(const ImageCodecTable& codecs, const std::filesystem::path& texFile,
                      std::string* error = nullptr);

// Both halves in this process (the texture cache runs the first apart):
// "Models\Textures\x.tex" decoded as JP2, written as "x.tga", read back,
// made into "x.dds"; then "x.tex" and "x.tga" are deleted. False (with the
// reason) leaves "x.tex" where it was; *refused is set when the source
// itself does not decode (so converting it again cannot help), and not
// when it could not be read or an output written.
bool ConvertTexture(const ImageCodecTable& codecs, const std::filesystem::path& texFile,
                    std::string* error = nullptr, bool* refused = nullptr);

// "LoadScreens\x.tex": decoded as JP2, written as the bitmap "x.bmp"; then
// "x.tex" is deleted.
bool ConvertLoadScreen(const ImageCodecTable& codecs, const std::filesystem::path& texFile,
                       std::string* error = nullptr, bool* refused = nullptr);

} // namespace lumivane
