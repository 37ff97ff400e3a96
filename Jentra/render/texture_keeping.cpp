// The place and identity checks behind the texture loader's cache files and
// refusal markers: where they may be kept, and digests of the bytes they
// were made from.
#include "Jentra/render/texture_keeping.h"

#include "Jentra/JTDataFolder.h"
#include "Jentra/render/texture_source.h"

#include <xxhash.h>

#include <filesystem>

namespace jentra::textures {

namespace {

namespace fs = std::filesystem;

void PutU64(uint8_t* out, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out[i] = uint8_t(v >> (8 * i));
}

} // namespace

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
