// Digests of the bytes of files, and their text.
#include "platform/byte_stamp.h"

#include "platform/binary_io.h"

#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {

namespace {

// Bytes read at a time while a file is digested.
constexpr size_t kStampChunk = 64 * 1024;

ByteStamp StampOf(uint64_t size, uint64_t judged, XXH128_hash_t digest) {
    return {size, judged, digest.low64, digest.high64};
}

// A decimal number of up to 20 digits at `at`, moved past; false when there
// is none or it does not fit.
bool ReadNumber(const std::string& text, size_t& at, uint64_t& value) {
    const size_t from = at;
    value = 0;
    while (at < text.size() && at - from < 20 && text[at] >= '0' && text[at] <= '9') {
        const uint64_t digit = uint64_t(text[at] - '0');
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
        ++at;
    }
    return at > from;
}

bool ReadWord(const std::string& text, size_t& at, const char* word) {
    const size_t length = std::strlen(word);
    if (text.compare(at, length, word) != 0) return false;
    at += length;
    return true;
}

} // namespace

ByteStamp StampBytes(std::span<const uint8_t> bytes) {
    return StampOf(bytes.size(), bytes.size(), XXH3_128bits(bytes.data(), bytes.size()));
}

bool ReadStamp(const std::filesystem::path& path, ByteStamp& out, uint64_t upTo) {
    FileReader file;
    if (path.empty() || !file.Open(path)) return false;
    const std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t*)> state(XXH3_createState(),
                                                                                XXH3_freeState);
    if (!state || XXH3_128bits_reset(state.get()) != XXH_OK) return false;
    const uint64_t judged = std::min(file.Size(), upTo);
    std::vector<uint8_t> chunk(size_t(std::min<uint64_t>(judged, kStampChunk)));
    for (uint64_t done = 0; done < judged;) {
        const size_t n = size_t(std::min<uint64_t>(judged - done, chunk.size()));
        if (!file.ReadBytes(chunk.data(), n) ||
            XXH3_128bits_update(state.get(), chunk.data(), n) != XXH_OK)
            return false;
        done += n;
    }
    out = StampOf(file.Size(), judged, XXH3_128bits_digest(state.get()));
    return true;
}

std::string StampText(const ByteStamp& stamp) {
    char digest[40];
    std::snprintf(digest, sizeof digest, "%016llx%016llx", (unsigned long long)stamp.digestHigh,
                  (unsigned long long)stamp.digestLow);
    std::string text = "size " + std::to_string(stamp.size);
    if (!stamp.Whole()) text += " first " + std::to_string(stamp.judged);
    return text + " xxh3-128 " + digest;
}

bool ParseStampLengths(const std::string& text, uint64_t& size, uint64_t& judged) {
    size_t at = 0;
    if (!ReadWord(text, at, "size ") || !ReadNumber(text, at, size)) return false;
    judged = size;
    if (ReadWord(text, at, " first ") && (!ReadNumber(text, at, judged) || judged > size))
        return false;
    if (!ReadWord(text, at, " xxh3-128 ") || text.size() - at != 32) return false;
    return text.find_first_not_of("0123456789abcdef", at) == std::string::npos;
}

} // namespace platform
