// The sources the texture cache could not decode. Such a ".tex" file stays
// where it is (nothing installed is deleted unconverted), but trying it
// again on every start would cost every start the same work for the same
// refusal; so the cache remembers it by its bytes (their length and XXH3-128
// digest, platform/byte_stamp.h) and passes it over while it holds them:
// any other file put in its place, whatever its length and date, is tried
// again. The list is a small text file in the data root, one line a file:
// the stamp ("size 7208 xxh3-128 <32 hex digits>"), then the path below
// the root. Lines that read otherwise (older lists gave a size and a
// modification time) remember nothing, so their sources are tried again.
//
// A source whose decoder was ended from outside (the system short of
// memory, say) is no fault of its own, and is tried again at the next
// start; but one ended so at every start would cost every start its
// limits for ever. So the list also counts such ends in a row, by the
// source's bytes as well: "ended 2 size ... <path>". A source ended
// kEndsBeforePutAside times in a row is remembered as refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace lumivane {

inline constexpr const char* kRefusedSourcesFile = "TextureCacheRefused.txt";
inline constexpr int kEndsBeforePutAside = 3;

class RefusedSources {
public:
    // Reads the list of the data root; a missing or unreadable list, and
    // lines that do not parse, remember nothing.
    explicit RefusedSources(std::filesystem::path dataRoot);

    // Whether the file holds the very bytes refused. It is read only when
    // its length is the one refused.
    bool Holds(const std::filesystem::path& file) const;
    // Remembers the file's bytes as they are now (reading all of them).
    void Remember(const std::filesystem::path& file);
    // Counts one more end from outside of the file's decoder, and answers
    // how many in a row it has had with these very bytes (1 for the first).
    int CountEnd(const std::filesystem::path& file);
    // The file's decoder ended otherwise: its count starts again.
    void ForgetEnds(const std::filesystem::path& file);
    // Writes the list back with the files that are still there at the
    // length refused or counted (without reading them again); with none it
    // removes the list. False when it cannot be written.
    bool Save(std::string* error = nullptr) const;

private:
    struct Refusal {
        uint64_t size = 0;
        std::string stamp; // as platform::StampText writes it
        int ends = 0;      // not a refusal: ends from outside in a row
    };
    std::string Key(const std::filesystem::path& file) const;

    std::filesystem::path root_;
    std::map<std::string, Refusal> files_; // by path below the root
    std::map<std::string, Refusal> ends_;  // likewise
};

} // namespace lumivane
