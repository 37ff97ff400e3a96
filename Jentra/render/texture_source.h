// Reading one texture frame from its file the way the engine always has: the
// file name chooses the pixel format (compressed or not, 16 or 32 bits, a
// height map made into a normal map), a JPEG's "_alpha.jpg" companion gives
// it alpha, and every conversion is cached beside its source as a DDS file
// that is read instead while the source holds the very bytes it was made
// from.
// All of it happens on the CPU; the frame then hands the levels to the
// device.
#pragma once

#include "Jentra/render/texture_keeping.h"
#include "platform/image/image.h"

#include <optional>
#include <string>

namespace jentra::textures {

// What the file name asks for (case-sensitive tests on the whole name).
struct NameRules {
    bool dds = false;  // loaded as it is; no rule below applies
    bool jpeg = false; // by extension
    bool tga = false;
    bool thirtyTwoBit = false; // "32bit"
    bool noCompress = false;   // "nocomp"
    bool bump = false;         // "_bump", "_Bump" or "_BUMP": a height map
    bool hasAlpha = false;     // a JPEG's companion exists, a Targa has 32 bits
    platform::image::PixelFormat format = platform::image::PixelFormat::Unknown;
};

// The rules for a texture name; looks for the companion and reads a Targa's
// header to learn about alpha.
NameRules RulesFor(const std::string& name);

// The file of a texture name: below "modules\" of the working folder, any
// letter case; an absolute name stays as it is.
std::string TexturePath(const std::string& name);

// Where a new file of that name goes: its folders below "modules\"
// resolved in any letter case, the file name as written; "" when a folder
// is missing.
std::string TexturePathForWriting(const std::string& name);

// What the device takes.
struct TextureLimits {
    // The largest side of a texture (the device's capabilities).
    int maxSide = platform::image::kMaxImageSide;
};

struct LoadedFrame {
    platform::image::TextureImage image; // one face; all levels when asked
    bool hasAlpha = false;
    bool fromCache = false;    // the cached conversion was read
    bool cacheWritten = false; // a new conversion was cached
    // Said of a picture read smaller than its file says (image.h), for the
    // log; empty when it was read as it is.
    std::string note;
    // Where a refusal of this picture is remembered (texture_refusal.h):
    // set as soon as the name is known, so that a step after loading (the
    // device) can remember its own refusal there too; empty for a picture
    // outside the data folder, which is never remembered.
    std::string refusalName;
    // What the picture, or its refusal, rests on: the source's bytes as
    // they were read (for a refusal from its header, its head); unset
    // when that is not known, and then a refusal is not remembered.
    std::optional<SourceStamp> source;
    // The bytes of the "_alpha.jpg" companion that gave the picture its
    // alpha, or whose failure refused it (then the refusal rests on both
    // files, also when it was remembered from an earlier load); unset when
    // no companion counts.
    std::optional<SourceStamp> companion;
    // Refused from the marker of an earlier load: that load said why, and
    // this one need not say it again.
    bool remembered = false;
};

// Loads one frame: a DDS as it is; otherwise the cached conversion while it
// records the very bytes it was made from (CacheRecord: a digest of the
// source's bytes and of its companion's, whatever the name's spelling or
// the file's date), else the source converted (and cached).
// Where the name gives the texture no alpha, the picture is made opaque
// first, whatever alpha its file holds.
// The reader is chosen by the file's first bytes (JPEG, PNG, BMP, DDS,
// else Targa), whatever the name; a file that is none of them is refused
// as no picture. A name of a DDS that holds another kind of picture loads
// it as it is, in its own 32-bit format.
// Pictures are stretched to powers of two. `mips`: every level down to
// 1 x 1, else one. No picture, nor its texture, has more pixels than
// platform::image::kMaxImagePixels: a larger JPEG is read at a smaller
// scale (said in `note`), any other larger picture refused.
// A picture beyond that bound, or whose texture would be larger than
// `limits` allow, is refused from its header, before the rest of its file
// is read. Running out of memory at any step is a refusal like any other
// ("not enough memory for ...", image_error.h). A refusal for what the
// source holds (its size, damage, no picture), or for what its alpha
// companion holds, is remembered beside the source, and while the files
// hold the same bytes later loads refuse the picture reading no more than
// those the refusal rested on (only the head of one refused from its
// header), and mark it `remembered`; a shortage of memory is not: it
// belongs to the start it happened in, and the next load tries the picture
// again. A load that reads a cache or a marker removes what writers of it
// that are gone left beside it (platform::RemoveAbandonedTempFiles).
// Caches and refusals are kept only for a source inside the data folder
// (texture_keeping.h); one elsewhere is read, or refused, afresh at every
// load.
bool LoadFrameImage(const std::string& name, bool mips, LoadedFrame& out,
                    std::string* error = nullptr, const TextureLimits& limits = {});

// A picture as texture levels: stretched to powers of two (shrunk where
// those would be more than the pixel bound, resize.h), its mip chain
// made (or only the top), every level converted to `format`.
bool MakeTextureLevels(platform::image::Image picture, platform::image::PixelFormat format,
                       bool mips, platform::image::TextureImage& out, std::string* error = nullptr);

// A height map level made into a normal map in place. 32-bit levels: height
// = red / 255 x 5; the pixel becomes alpha = its old red, red, green, blue =
// 127 x n + 128 of the normal normalise(h - right, h - below, 1). R5G6B5
// levels: height = green / 63 x 5, the normal's bytes cut to 5, 6 and 5
// bits. Other formats stay as they are. The last column and row use their
// own height for the missing neighbour.
void HeightToNormalLevel(platform::image::Image& level);

} // namespace jentra::textures
