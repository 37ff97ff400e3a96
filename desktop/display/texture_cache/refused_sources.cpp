// The texture cache's list of refused sources.
#include "desktop/display/texture_cache/refused_sources.h"

#include "platform/binary_io.h"
#include "platform/byte_stamp.h"

#include <exception>
#include <sstream>
#include <string_view>
#include <system_error>

namespace lumivane {

namespace {

constexpr std::string_view kDigestWord = " xxh3-128 ";
constexpr size_t kDigestDigits = 32;
constexpr std::string_view kEndsWord = "ended ";

} // namespace

RefusedSources::RefusedSources(std::filesystem::path dataRoot) : root_(std::move(dataRoot)) {
    std::string text;
    std::error_code missing;
    if (!std::filesystem::is_regular_file(root_ / kRefusedSourcesFile, missing) ||
        !platform::ReadWholeFile(root_ / kRefusedSourcesFile, text, nullptr, 1 << 20))
        return;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The stamp ends 32 digits after its digest's word; the path, which
        // may hold spaces itself, follows after one space.
        const size_t word = line.find(kDigestWord);
        if (word == std::string::npos) continue;
        const size_t end = word + kDigestWord.size() + kDigestDigits;
        if (line.size() <= end + 1 || line[end] != ' ') continue;
        // "ended N " before the stamp counts ends in a row.
        int ends = 0;
        size_t stampAt = 0;
        if (line.rfind(kEndsWord, 0) == 0) {
            const size_t space = line.find(' ', kEndsWord.size());
            try {
                ends = std::stoi(line.substr(kEndsWord.size(), space - kEndsWord.size()));
            } catch (const std::exception&) {
                continue;
            }
            if (ends <= 0 || ends >= kEndsBeforePutAside || space == std::string::npos) continue;
            stampAt = space + 1;
        }
        if (stampAt >= end) continue;
        Refusal refusal{0, line.substr(stampAt, end - stampAt), ends};
        uint64_t judged = 0;
        if (!platform::ParseStampLengths(refusal.stamp, refusal.size, judged) ||
            judged != refusal.size)
            continue;
        (ends > 0 ? ends_ : files_)[line.substr(end + 1)] = std::move(refusal);
    }
}

std::string RefusedSources::Key(const std::filesystem::path& file) const {
    return file.lexically_relative(root_).generic_string();
}

bool RefusedSources::Holds(const std::filesystem::path& file) const {
    const auto found = files_.find(Key(file));
    if (found == files_.end()) return false;
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size != found->second.size) return false;
    platform::ByteStamp now;
    return platform::ReadStamp(file, now) && platform::StampText(now) == found->second.stamp;
}

void RefusedSources::Remember(const std::filesystem::path& file) {
    // A path that would break its line is not remembered: it is tried
    // again at the next start.
    const std::string key = Key(file);
    if (key.empty() || key.find_first_of("\r\n") != std::string::npos) return;
    platform::ByteStamp now;
    if (platform::ReadStamp(file, now)) files_[key] = {now.size, platform::StampText(now), 0};
    ends_.erase(key);
}

int RefusedSources::CountEnd(const std::filesystem::path& file) {
    const std::string key = Key(file);
    platform::ByteStamp now;
    if (key.empty() || key.find_first_of("\r\n") != std::string::npos ||
        !platform::ReadStamp(file, now))
        return 1;
    Refusal counted{now.size, platform::StampText(now), 1};
    const auto found = ends_.find(key);
    if (found != ends_.end() && found->second.stamp == counted.stamp)
        counted.ends = found->second.ends + 1;
    const int ends = counted.ends;
    ends_[key] = std::move(counted);
    return ends;
}

void RefusedSources::ForgetEnds(const std::filesystem::path& file) {
    ends_.erase(Key(file));
}

bool RefusedSources::Save(std::string* error) const {
    std::string text;
    const auto stillThere = [&](const std::string& path, const Refusal& refusal) {
        std::error_code gone;
        const auto size = std::filesystem::file_size(root_ / path, gone);
        return !gone && size == refusal.size;
    };
    for (const auto& [path, refusal] : files_)
        if (stillThere(path, refusal)) text += refusal.stamp + " " + path + "\n";
    for (const auto& [path, counted] : ends_)
        if (counted.ends < kEndsBeforePutAside && stillThere(path, counted))
            text += std::string(kEndsWord) + std::to_string(counted.ends) + " " + counted.stamp +
                    " " + path + "\n";
    const std::filesystem::path list = root_ / kRefusedSourcesFile;
    if (text.empty()) {
        std::error_code ignored;
        std::filesystem::remove(list, ignored);
        return true;
    }
    return platform::WriteWholeFile(list, text, error);
}

} // namespace lumivane
