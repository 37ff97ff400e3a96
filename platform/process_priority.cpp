// Logical priority class, with idle applied to every thread through
// setpriority (nice values belong to threads on Linux); whether a process
// still runs and the processor time it used, from its stat line.
#include "platform/process_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

namespace platform {

namespace {

constexpr int kIdleNice = 19;

std::mutex gMutex;
PriorityClass gPriority = PriorityClass::Normal;
bool gStartNiceKnown = false;
int gStartNice = 0;
bool gIdleReachesScheduler = true;
bool gLowered = false; // the threads have the idle nice value

// Gives every thread of the process the nice value; answers whether all took it.
bool SetNiceOfAllThreads(int nice) {
    bool all = true;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end;
         it.increment(ec)) {
        const id_t tid = id_t(std::strtoul(it->path().filename().c_str(), nullptr, 10));
        if (tid != 0 && setpriority(PRIO_PROCESS, tid, nice) != 0) all = false;
    }
    if (ec) all = setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), nice) == 0;
    return all;
}

} // namespace

PriorityClass GetProcessPriority() {
    std::lock_guard lock(gMutex);
    return gPriority;
}

void SetProcessPriority(PriorityClass priority) {
    std::lock_guard lock(gMutex);
    if (!gStartNiceKnown) {
        gStartNice = CurrentNiceValue();
        gStartNiceKnown = true;
    }
    if (priority == PriorityClass::Idle) {
        if (!gLowered && gIdleReachesScheduler) {
            SetNiceOfAllThreads(kIdleNice);
            gLowered = true;
        }
    } else if (gLowered) {
        // Going back needs a privilege most users lack; the class still
        // changes, and the program's own pacing keeps it polite.
        SetNiceOfAllThreads(gStartNice);
        gLowered = false;
    }
    gPriority = priority;
}

void SetIdleReachesScheduler(bool reaches) {
    std::lock_guard lock(gMutex);
    gIdleReachesScheduler = reaches;
}

int CurrentNiceValue() {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
    return errno == 0 ? nice : 0;
}

namespace {

// The fields of the process's stat line from its state on (the third field);
// empty when there is no such process.
std::string StatFromState(pid_t pid) {
    if (pid <= 0) return {};
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return {};
    // The command name may hold blanks and parentheses: the state follows
    // the last ')'.
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return {};
    return line.substr(close + 2);
}

} // namespace

bool IsProcessRunning(pid_t pid) {
    const std::string fields = StatFromState(pid);
    if (fields.empty()) return false;
    const char state = fields[0];
    return state != 'Z' && state != 'X' && state != 'x';
}

std::chrono::milliseconds ProcessorTimeUsed(pid_t pid) {
    std::istringstream fields(StatFromState(pid));
    // User and system time are the 14th and 15th fields, in clock ticks.
    constexpr int kUserTimeField = 14, kFirstField = 3;
    std::string skipped;
    for (int field = kFirstField; field < kUserTimeField; ++field)
        fields >> skipped;
    unsigned long long user = 0, system = 0;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (!(fields >> user >> system) || ticksPerSecond <= 0) return std::chrono::milliseconds(-1);
    return std::chrono::milliseconds((user + system) * 1000ULL /
                                     static_cast<unsigned long long>(ticksPerSecond));
}

} // namespace platform
