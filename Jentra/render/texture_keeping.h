// What lets the texture loader keep files beside a source picture (its
// cached conversion, the marker of its refusal): the place, since nothing is
// written outside the game's data folder, and the identity of the very bytes
// a conversion or a refusal was made from, since another picture under the
// same name, whatever its date and length, must be tried afresh, and one
// picture is the same picture however its name is spelt.
#pragma once

#include "platform/image/dds.h"

#include <cstdint>
#include <span>
#include <string>

namespace jentra::textures {

// What a verdict or a conversion rests on: the first `judged` bytes of a
// file of `size` bytes (all of them for a conversion; a picture refused from
// its header rests on its head) and their 128-bit digest (XXH3).
struct SourceStamp {
    uint64_t size = 0;
    uint64_t judged = 0;
    uint64_t digestLow = 0;
    uint64_t digestHigh = 0;
    bool Whole() const { return judged == size; }
    bool operator==(const SourceStamp&) const = default;
};

// The stamp of bytes in memory, the whole of a file.
SourceStamp StampBytes(std::span<const uint8_t> bytes);

// The stamp of the regular file at `path`, read through: its first
// min(size, upTo) bytes. False when there is no such file or it cannot be
// read.
bool ReadStamp(const std::string& path, SourceStamp& out, uint64_t upTo = UINT64_MAX);

// The stamp as text: "size 7208 xxh3-128 <32 hex digits>", and for a head
// "size 108000054 first 65536 xxh3-128 <32 hex digits>".
std::string StampText(const SourceStamp& stamp);

// The size and the judged length a stamp's text gives; false for any text
// that is not one StampText writes.
bool ParseStampLengths(const std::string& text, uint64_t& size, uint64_t& judged);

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
