// Watching a process's threads and processor time through /proc and its
// processor-time clock.
#include "platform/process/sleep_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace platform {

namespace {

// The state letter of /proc/PID/task/TID/stat, or 0 when it cannot be read
// (the thread is gone). The name before it, in parentheses, may hold any
// character, ')' and spaces among them: the state follows the last ')'.
char ThreadState(int taskFolder, const char* tid) {
    const std::string path = std::string(tid) + "/stat";
    const int fd = openat(taskFolder, path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[512];
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return 0;
    text[got] = '\0';
    const char* nameEnd = std::strrchr(text, ')');
    return nameEnd && nameEnd[1] == ' ' ? nameEnd[2] : 0;
}

} // namespace

ThreadsAre LookAtThreads(pid_t pid) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    DIR* tasks = opendir(folder.c_str());
    if (!tasks) return ThreadsAre::Gone;
    bool working = false, asleep = false, stopped = false;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        switch (ThreadState(dirfd(tasks), entry->d_name)) {
        case 'R': // running, or waiting for a processor
        case 'D': // waiting for the disk (or memory being paged in)
        case 'W': // paging, on old kernels
            working = true;
            break;
        case 'S':
        case 'I':
            asleep = true;
            break;
        case 'T': // stopped by a signal
        case 't': // stopped by a debugger
            stopped = true;
            break;
        default: // a zombie or dead thread, or one gone meanwhile
            break;
        }
    }
    closedir(tasks);
    return stopped   ? ThreadsAre::Stopped
           : working ? ThreadsAre::Working
           : asleep  ? ThreadsAre::Asleep
                     : ThreadsAre::Gone;
}

SleepWatch::SleepWatch(pid_t pid, std::chrono::nanoseconds limit)
    : pid_(pid), limit_(limit), lastLook_(Clock::now()) {
    hasClock_ = clock_getcpuclockid(pid, &clock_) == 0;
    lastTime_ = ProcessorTime();
}

std::chrono::nanoseconds SleepWatch::ProcessorTime() const {
    timespec time{};
    if (!hasClock_ || clock_gettime(clock_, &time) != 0) return lastTime_;
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

bool SleepWatch::Look(Clock::time_point now) {
    const std::chrono::nanoseconds used = ProcessorTime() - lastTime_;
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(now - lastLook_);
    lastTime_ += used;
    lastLook_ = now;
    if (LookAtThreads(pid_) == ThreadsAre::Asleep)
        asleep_ += std::max(std::chrono::nanoseconds(0), since - used);
    return asleep_ >= limit_;
}

} // namespace platform
