// The place and identity checks behind the texture loader's cache files and
// refusal markers.
#include "Jentra/render/texture_keeping.h"

#include "Jentra/JTDataFolder.h"
#include "Jentra/render/texture_source.h"

#include <sys/stat.h>

#include <cctype>
#include <filesystem>

namespace jentra::textures {

namespace {

namespace fs = std::filesystem;

bool StatOf(const std::string& path, struct stat& st) {
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

bool ReadStamp(const std::string& path, SourceStamp& out) {
    struct stat st;
    if (!StatOf(path, st)) return false;
    out.size = uint64_t(st.st_size);
    out.seconds = int64_t(st.st_mtim.tv_sec);
    out.nanoseconds = int64_t(st.st_mtim.tv_nsec);
    return true;
}

std::string StampText(const SourceStamp& stamp) {
    std::string nanoseconds = std::to_string(stamp.nanoseconds);
    nanoseconds.insert(0, nanoseconds.size() < 9 ? 9 - nanoseconds.size() : 0, '0');
    return "size " + std::to_string(stamp.size) + " time " + std::to_string(stamp.seconds) + "." +
           nanoseconds;
}

platform::image::DdsReserved CacheRecord(const std::string& source, const SourceStamp& stamp) {
    // FNV-1a: names differ in a few letters, and the record has room for
    // 64 bits of them. A name is looked up in any letter case and with
    // either slash.
    uint64_t digest = 0xCBF29CE484222325u;
    for (char c : source) {
        digest ^= c == '/' ? uint8_t('\\') : uint8_t(std::tolower(uint8_t(c)));
        digest *= 0x100000001B3u;
    }
    const auto low = [](uint64_t v) { return uint32_t(v); };
    const auto high = [](uint64_t v) { return uint32_t(v >> 32); };
    const uint64_t seconds = uint64_t(stamp.seconds);
    platform::image::DdsReserved record{};
    record[0] = platform::image::MakeFourCC('J', 'T', 's', 'r');
    record[1] = low(digest);
    record[2] = high(digest);
    record[3] = low(stamp.size);
    record[4] = high(stamp.size);
    record[5] = low(seconds);
    record[6] = high(seconds);
    record[7] = uint32_t(stamp.nanoseconds);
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
