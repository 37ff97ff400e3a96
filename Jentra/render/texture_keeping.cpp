// The place and identity checks behind the texture loader's cache files and
// refusal markers: where they may be kept, and digests of the bytes they
// were made from.
#include "Jentra/render/texture_keeping.h"

#include "Jentra/JTDataFolder.h"
#include "Jentra/render/texture_source.h"

#include "platform/binary_io.h"

#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace jentra::textures {

namespace {

namespace fs = std::filesystem;

// Bytes read at a time while a file is digested.
constexpr size_t kStampChunk = 64 * 1024;

SourceStamp StampOf(uint64_t size, uint64_t judged, XXH128_hash_t digest) {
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

void PutU64(uint8_t* out, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out[i] = uint8_t(v >> (8 * i));
}

} // namespace

SourceStamp StampBytes(std::span<const uint8_t> bytes) {
    return StampOf(bytes.size(), bytes.size(), XXH3_128bits(bytes.data(), bytes.size()));
}

bool ReadStamp(const std::string& path, SourceStamp& out, uint64_t upTo) {
    platform::FileReader file;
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

std::string StampText(const SourceStamp& stamp) {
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

platform::image::DdsReserved CacheRecord(const SourceStamp& source, const SourceStamp* companion,
                                         bool normalMap) {
    // One digest of everything the conversion was made from, in a fixed
    // little-endian layout.
    uint8_t made[8 * 8] = {};
    PutU64(made, source.size);
    PutU64(made + 8, source.digestLow);
    PutU64(made + 16, source.digestHigh);
    PutU64(made + 24, (normalMap ? 1u : 0u) | (companion ? 2u : 0u));
    if (companion) {
        PutU64(made + 32, companion->size);
        PutU64(made + 40, companion->digestLow);
        PutU64(made + 48, companion->digestHigh);
    }
    const XXH128_hash_t digest = XXH3_128bits(made, sizeof made);
    platform::image::DdsReserved record{};
    record[0] = platform::image::MakeFourCC('J', 'T', 's', '2');
    record[1] = uint32_t(digest.low64);
    record[2] = uint32_t(digest.low64 >> 32);
    record[3] = uint32_t(digest.high64);
    record[4] = uint32_t(digest.high64 >> 32);
    return record;
}

bool InsideDataFolder(const std::string& path) {
    std::error_code ec;
    const fs::path root = fs::canonical(JTDataFolder(), ec);
    if (ec || path.empty()) return false;
    const fs::path real = fs::weakly_canonical(path, ec);
    if (ec) return false;
    auto at = real.begin();
    for (const fs::path& part : root) {
        if (at == real.end() || *at != part) return false;
        ++at;
    }
    return true;
}

std::string KeepingPath(const std::string& name) {
    const std::string path = TexturePathForWriting(name);
    return InsideDataFolder(path) ? path : std::string();
}

} // namespace jentra::textures
