// What lets the texture loader keep files beside a source picture (its
// cached conversion, the marker of its refusal): the place, since nothing is
// written outside the game's data folder, and the identity of the very file
// a conversion or a refusal was made from, since another file under the
// same name, whatever its date, must be tried afresh.
#pragma once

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

// Whether the file at `path` bears exactly the modification time of
// `stamp`: a cached conversion is given its source's time when it is
// written (its bytes stay a plain DDS file), so it holds for that source
// only.
bool HasTimeOf(const std::string& path, const SourceStamp& stamp);

// Gives the file at `path` the modification time of `stamp`.
bool SetTimeOf(const std::string& path, const SourceStamp& stamp);

// Whether `path`, every symbolic link on it followed, lies inside the data
// folder (JTDataFolder.h): a picture elsewhere (an absolute name, a link
// out of the folder) is read but nothing is kept beside it.
bool InsideDataFolder(const std::string& path);

// Where the file `name` (below "modules\") may be kept: its path for
// writing, or "" when it would lie outside the data folder or a folder of
// it is missing.
std::string KeepingPath(const std::string& name);

} // namespace jentra::textures
