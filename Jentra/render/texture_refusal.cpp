// Markers of refused texture pictures: lines of text, a mark of our own,
// the source's file name (for people), the length and digest of the bytes
// judged, those of the companion's bytes when the companion failed the
// picture, the device's largest texture side and the reason. A marker lies
// in a world's folder, which a world-maker packs and gives away: it names
// its files relative to that folder, never by where the folder lay on the
// machine that wrote it.
#include "Jentra/render/texture_refusal.h"

#include "Jentra/render/texture_names.h"
#include "Jentra/render/texture_source.h"
#include "platform/binary_io.h"
#include "platform/image/image_error.h"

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
// reading no more of it than those; `now` is then their stamp.
bool HoldsBytes(const std::string& path, const std::string& stamp, SourceStamp& now) {
    uint64_t size = 0, judged = 0;
    if (path.empty() || !ParseStampLengths(stamp, size, judged)) return false;
    std::error_code ec;
    if (fs::file_size(path, ec) != size || ec) return false;
    return ReadStamp(path, now, judged) && now.size == size && StampText(now) == stamp;
}

// One line of a marker: its line ends made spaces.
std::string OneLine(const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

// `text` with the files of `folder` named by their names alone: the
// reasons name files by their paths.
std::string RelativeTo(const fs::path& folder, std::string text) {
    const std::string prefix = folder.string() + "/";
    if (folder.empty() || prefix == "/") return text;
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at))
        text.erase(at, prefix.size());
    return text;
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
    // The marker lies beside its source, and so does the source's companion.
    const fs::path sourcePath = TexturePath(source);
    std::string text = std::string(kMark) + "\nsource " +
                       OneLine(sourcePath.filename().string().substr(0, kJTTextureNameSize)) +
                       "\nfile " + StampText(stamp) + "\n";
    // Before the device's line, where builds that knew no companion line
    // expect that line: to them the marker is none of theirs.
    if (companion) text += "companion " + StampText(*companion) + "\n";
    text += DeviceLine(maxTextureSide) + "\n";
    text +=
        OneLine(RelativeTo(sourcePath.parent_path(), reason).substr(0, kMaxMarkerBytes / 2)) + "\n";
    return platform::WriteWholeFile(path, text);
}

bool RememberedRefusal(const std::string& refusal, const std::string& sourcePath,
                       const std::string& companionPath, int maxTextureSide, std::string& reason,
                       std::optional<SourceStamp>* companionJudged) {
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
    std::string said = text.substr(at);
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r'))
        said.pop_back();
    // Builds before markers named their files relative to their folder
    // wrote the paths of the machine that wrote them: such a marker holds
    // for nothing, and its picture, judged afresh, gets one that does.
    if (name.compare(0, 8, "source /") == 0 || said.starts_with('/')) return false;
    // Only the bytes judged are read, and none when a length differs.
    SourceStamp source, companionNow;
    if (!HoldsBytes(sourcePath, file.substr(5), source) ||
        (companion && !HoldsBytes(companionPath, *companion, companionNow)))
        return false;
    if (platform::image::IsOutOfMemoryError(said)) {
        ForgetRefusal(refusal);
        return false;
    }
    reason = std::move(said);
    if (companionJudged) {
        companionJudged->reset();
        if (companion) *companionJudged = companionNow;
    }
    return true;
}

void ForgetRefusal(const std::string& refusal) {
    const std::string path = KeepingPath(refusal);
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) fs::remove(path, ec);
}

} // namespace jentra::textures
