// What a verdict on a file rests on, known by its bytes rather than its
// name, date or length alone: another file of the same length and date (as
// archives with fixed dates and `cp -p` leave them) is another file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace platform {

// The first `judged` bytes of a file of `size` bytes (all of them, or a
// head that a verdict rested on) and their 128-bit digest (XXH3).
struct ByteStamp {
    uint64_t size = 0;
    uint64_t judged = 0;
    uint64_t digestLow = 0;
    uint64_t digestHigh = 0;
    bool Whole() const { return judged == size; }
    bool operator==(const ByteStamp&) const = default;
};

// The stamp of bytes in memory, the whole of a file.
ByteStamp StampBytes(std::span<const uint8_t> bytes);

// The stamp of the regular file at `path`, read through: its first
// min(size, upTo) bytes. False when there is no such file or it cannot be
// read.
bool ReadStamp(const std::filesystem::path& path, ByteStamp& out, uint64_t upTo = UINT64_MAX);

// The stamp as text: "size 7208 xxh3-128 <32 hex digits>", and for a head
// "size 108000054 first 65536 xxh3-128 <32 hex digits>".
std::string StampText(const ByteStamp& stamp);

// The size and the judged length a stamp's text gives; false for any text
// that is not one StampText writes.
bool ParseStampLengths(const std::string& text, uint64_t& size, uint64_t& judged);

} // namespace platform
