// An advisory lock on a folder, held by one process at a time: programs
// that rewrite a shared folder's files take it around the rewriting, so
// that two of them never work on the same files side by side. The lock is
// the folder's own (no lock file is left behind) and goes with the process,
// however it ends.
#pragma once

#include <filesystem>

namespace platform {

class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock without waiting: true when this process now holds it
    // (or already did), false while another holds it. A folder that cannot
    // be opened has nothing to guard and counts as taken.
    bool TryLock();

private:
    int fd_ = -1;
    bool held_ = false;
};

} // namespace platform
