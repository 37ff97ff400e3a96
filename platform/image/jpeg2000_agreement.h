// Whether OpenJPEG reads a code stream's main header as our checks read it.
// Once it has read the main header it tells the coding parameters it took
// from it (not the progression changes or packed headers); the checks
// weighed their own reading, so a difference means they weighed something
// else than what the decoder will do. Tile-part headers it does
// not tell before decoding: those our readers follow by its rules
// (jpeg2000_codestream.h).
#pragma once

#include <openjpeg.h>

#include <cstdint>
#include <span>
#include <string>

namespace platform::image::jpeg2000 {

// Compares the main header `codec` has read (opj_read_header done) with our
// reading of `codeStream`. Empty when they agree, else the first
// difference in words.
std::string DecoderReadsApart(opj_codec_t* codec, std::span<const uint8_t> codeStream);

} // namespace platform::image::jpeg2000
