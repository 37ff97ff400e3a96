// Markers of refused texture pictures: lines of text, a mark of our own,
// the source's name (for people), the length and digest of the bytes
// judged, those of the companion's bytes when the companion failed the
// picture, the device's largest texture side and the reason.
#include "Jentra/render/texture_refusal.h"

#include "Jentra/render/texture_names.h"
#include "Jentra/render/texture_source.h"
#include "platform/binary_io.h"
#include "platform/image/image_error.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace jentra::textures {

namespace {

namespace fs = std::filesystem;

constexpr const char* kMark = "Jentra texture refused";
constexpr uint64_t kMaxMarkerBytes = 4096;

std::string DeviceLine(int maxTextureSide) {
    return "largest texture side " + std::to_string(maxTextureSide);
}

// The next line of `text` from `at` (without its end), moved past; false
// when no line ends there.
bool NextLine(const std::string& text, size_t& at, std::string& line) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;
    line = text.substr(at, end - at);
    at = end + 1;
    return true;
}

// Whether the file at `path` holds the bytes `stamp` (StampText) says,
// reading no more of it than those.
bool HoldsBytes(const std::string& path, const std::string& stamp) {
    uint64_t size = 0, judged = 0;
    if (path.empty() || !ParseStampLengths(stamp, size, judged)) return false;
    std::error_code ec;
    if (fs::file_size(path, ec) != size || ec) return false;
    SourceStamp now;
    return ReadStamp(path, now, judged) && now.size == size && StampText(now) == stamp;
}

} // namespace

std::string RefusalName(const std::string& source, const char* formatName) {
    std::string name = CacheName(source, formatName);
    name.erase(name.size() - 4); // ".dds"
    return name + ".refused";
}

bool RememberRefusal(const std::string& refusal, const std::string& source,
                     const SourceStamp& stamp, int maxTextureSide, const std::string& reason,
                     const SourceStamp* companion) {
    if (refusal.empty() || platform::image::IsOutOfMemoryError(reason)) return false;
    const std::string path = KeepingPath(refusal);
    if (path.empty()) return false;
    std::string text = std::string(kMark) + "\nsource ";
    for (char c : source.substr(0, kJTTextureNameSize))
        text += c == '\n' || c == '\r' ? ' ' : char(std::tolower(uint8_t(c)));
    text += "\nfile " + StampText(stamp) + "\n";
    // Before the device's line, where builds that knew no companion line
    // expect that line: to them the marker is none of theirs.
    if (companion) text += "companion " + StampText(*companion) + "\n";
    text += DeviceLine(maxTextureSide) + "\n";
    for (char c : reason.substr(0, kMaxMarkerBytes / 2))
        text += c == '\n' ? ' ' : c;
    text += "\n";
    return platform::WriteWholeFile(path, text);
}

bool RememberedRefusal(const std::string& refusal, const std::string& sourcePath,
                       const std::string& companionPath, int maxTextureSide, std::string& reason) {
    const std::string path = TexturePath(refusal);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::string text;
    if (!platform::ReadWholeFile(path, text, nullptr, kMaxMarkerBytes)) return false;
    // A marker written before markers recorded the bytes they judged (a
    // modification time in place of a digest) parses as none: its picture
    // is judged afresh. One without a companion line rests on the source
    // alone, as every marker did before companions were remembered.
    size_t at = 0;
    std::string mark, name, file, device;
    std::optional<std::string> companion;
    if (!NextLine(text, at, mark) || mark != kMark || !NextLine(text, at, name) ||
        name.rfind("source ", 0) != 0 || !NextLine(text, at, file) || file.rfind("file ", 0) != 0 ||
        !NextLine(text, at, device))
        return false;
    if (device.rfind("companion ", 0) == 0) {
        companion = device.substr(10);
        if (!NextLine(text, at, device)) return false;
    }
    if (device != DeviceLine(maxTextureSide)) return false;
    // Only the bytes judged are read, and none when a length differs.
    if (!HoldsBytes(sourcePath, file.substr(5)) ||
        (companion && !HoldsBytes(companionPath, *companion)))
        return false;
    std::string said = text.substr(at);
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
