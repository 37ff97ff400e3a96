// What lets the texture loader keep files beside a source picture (its
// cached conversion, the marker of its refusal): the place, since nothing is
// written outside the game's data folder, and the identity of the very bytes
// a conversion or a refusal was made from, since another picture under the
// same name, whatever its date and length, must be tried afresh, and one
// picture is the same picture however its name is spelt.
#pragma once

#include "platform/byte_stamp.h"
#include "platform/image/dds.h"

#include <cstdint>
#include <string>

namespace jentra::textures {

// What a verdict or a conversion rests on: the first `judged` bytes of a
// file of `size` bytes (all of them for a conversion; a picture refused from
// its header rests on its head) and their digest (byte_stamp.h).
using SourceStamp = platform::ByteStamp;
using platform::ParseStampLengths;
using platform::ReadStamp;
using platform::StampBytes;
using platform::StampText;

// What a cached conversion records of what it was made from: a mark of our
// own and one digest of the source's bytes, of the bytes of the JPEG's
// companion that gave it alpha (`companion`, or none) and of whether it was
// made a normal map (a name's "_bump" may lie in a folder of it). The
// name does not count: one picture named in two spellings has one cache.
// It is kept in the DDS description's reserved words, which DDS readers
// pass over: the cache stays a plain DDS file, and the record is written in
// the same write as the pixels. A cache holds for its source while the
// words it bears equal these; one written before caches recorded the bytes
// of their source bears other words, and is made again once.
platform::image::DdsReserved CacheRecord(const SourceStamp& source, const SourceStamp* companion,
                                         bool normalMap);

// Whether `path`, every symbolic link on it followed, lies inside the data
// folder (JTDataFolder.h): a picture elsewhere (an absolute name, a link
// out of the folder) is read but nothing is kept beside it.
bool InsideDataFolder(const std::string& path);

// Where the file `name` (below "modules\") may be kept: its path for
// writing, or "" when it would lie outside the data folder or a folder of
// it is missing.
std::string KeepingPath(const std::string& name);

} // namespace jentra::textures
