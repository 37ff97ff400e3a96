// The folder lock: flock on the folder's own descriptor, which the kernel
// drops when the process ends, and which programs started later never
// inherit.
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

FolderLock::FolderLock(const std::filesystem::path& folder)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_); // closing releases the lock
}

bool FolderLock::TryLock() {
    if (fd_ < 0 || held_) return true;
    int result;
    do {
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    // A file system without locks cannot tell two converters apart either.
    held_ = result == 0 || errno != EWOULDBLOCK;
    return held_;
}

} // namespace platform
