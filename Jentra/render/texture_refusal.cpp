// Markers of refused texture pictures: five lines of text, a mark of our
// own, the source's name, its size and modification time, the device's
// largest texture side and the reason.
#include "Jentra/render/texture_refusal.h"

#include "Jentra/render/texture_names.h"
#include "Jentra/render/texture_source.h"
#include "platform/binary_io.h"
#include "platform/image/image_error.h"

#include <cctype>
#include <cstdint>
#include <filesystem>

namespace jentra::textures {

namespace {

namespace fs = std::filesystem;

constexpr const char* kMark = "Jentra texture refused";
constexpr uint64_t kMaxMarkerBytes = 4096;

// The lines before the reason. The name is kept in lower case: names are
// looked up in any letter case. A marker written before markers named
// their file lacks the file's line, so it never matches: its picture is
// tried again.
std::string Head(const std::string& source, const SourceStamp& stamp, int maxTextureSide) {
    std::string name;
    for (char c : source.substr(0, kJTTextureNameSize))
        name += c == '\n' || c == '\r' ? ' ' : char(std::tolower(uint8_t(c)));
    return std::string(kMark) + "\nsource " + name + "\nfile " + StampText(stamp) +
           "\nlargest texture side " + std::to_string(maxTextureSide) + "\n";
}

} // namespace

std::string RefusalName(const std::string& source, const char* formatName) {
    std::string name = CacheName(source, formatName);
    name.erase(name.size() - 4); // ".dds"
    return name + ".refused";
}

bool RememberRefusal(const std::string& refusal, const std::string& source,
                     const SourceStamp& stamp, int maxTextureSide, const std::string& reason) {
    if (refusal.empty() || platform::image::IsOutOfMemoryError(reason)) return false;
    const std::string path = KeepingPath(refusal);
    if (path.empty()) return false;
    std::string text = Head(source, stamp, maxTextureSide);
    for (char c : reason.substr(0, kMaxMarkerBytes / 2))
        text += c == '\n' ? ' ' : c;
    text += "\n";
    return platform::WriteWholeFile(path, text);
}

bool RememberedRefusal(const std::string& refusal, const std::string& source,
                       const SourceStamp& stamp, int maxTextureSide, std::string& reason) {
    const std::string path = TexturePath(refusal);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::string text;
    if (!platform::ReadWholeFile(path, text, nullptr, kMaxMarkerBytes)) return false;
    const std::string head = Head(source, stamp, maxTextureSide);
    if (text.compare(0, head.size(), head) != 0) return false;
    std::string said = text.substr(head.size());
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r'))
        said.pop_back();
    if (platform::image::IsOutOfMemoryError(said)) {
        ForgetRefusal(refusal);
        return false;
    }
    reason = std::move(said);
    return true;
}

void ForgetRefusal(const std::string& refusal) {
    const std::string path = KeepingPath(refusal);
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) fs::remove(path, ec);
}

} // namespace jentra::textures
