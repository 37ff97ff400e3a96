// The place and identity checks behind the texture loader's cache files and
// refusal markers.
#include "Jentra/render/texture_keeping.h"

#include "Jentra/JTDataFolder.h"
#include "Jentra/render/texture_source.h"

#include <fcntl.h>
#include <sys/stat.h>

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

bool HasTimeOf(const std::string& path, const SourceStamp& stamp) {
    struct stat st;
    return StatOf(path, st) && int64_t(st.st_mtim.tv_sec) == stamp.seconds &&
           int64_t(st.st_mtim.tv_nsec) == stamp.nanoseconds;
}

bool SetTimeOf(const std::string& path, const SourceStamp& stamp) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // the access time stays
    times[1].tv_sec = time_t(stamp.seconds);
    times[1].tv_nsec = long(stamp.nanoseconds);
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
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
