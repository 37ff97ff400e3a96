// What lets the texture loader keep files beside a source picture (its
// cached conversion, the marker of its refusal): the place, since nothing is
// written outside the game's data folder, and the identity of the very file
// a conversion or a refusal was made from, since another file under the
// same name, whatever its date, must be tried afresh.
#pragma once

#include "platform/image/dds.h"

#include <cstdint>
#include <string>

namespace jentra::textures {

// What identifies a source file: its size and its modification time, to
// the nanosecond where the filesystem keeps them.
struct SourceStamp {
    uint64_t size = 0;
    int64_t seconds = 0;
    int64_t nanoseconds = 0;
    bool operator==(const SourceStamp&) const = default;
};

// The stamp of the regular file at `path`; false when there is none.
bool ReadStamp(const std::string& path, SourceStamp& out);

// The stamp as text: "size 7208 time 1765567878.514577565".
std::string StampText(const SourceStamp& stamp);

// What a cached conversion records of the file it was made from: a mark of
// our own, a digest of the source's name in lower case with backslashes
// (sources differing in their extension share a cache), its size and its
// modification time to the nanosecond.
// It is kept in the DDS description's reserved words, which DDS readers
// pass over: the cache stays a plain DDS file, and the record is written in
// the same write as the pixels. A cache holds for its source while the
// words it bears equal these; one written before caches recorded their
// source bears zeros there, and is made again once.
platform::image::DdsReserved CacheRecord(const std::string& source, const SourceStamp& stamp);

// Whether `path`, every symbolic link on it followed, lies inside the data
// folder (JTDataFolder.h): a picture elsewhere (an absolute name, a link
// out of the folder) is read but nothing is kept beside it.
bool InsideDataFolder(const std::string& path);

// Where the file `name` (below "modules\") may be kept: its path for
// writing, or "" when it would lie outside the data folder or a folder of
// it is missing.
std::string KeepingPath(const std::string& name);

} // namespace jentra::textures
