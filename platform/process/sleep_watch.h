// Whether a process still works. A process that waits for something that
// never comes (a long sleep, a lock whose holder is gone, a thread of it
// ended while the others wait for it) uses no processor time, so no limit
// on processor time ever ends it, and a program waiting for it waits for
// ever. A bound on the time on the wall clock would end it, but also a
// real piece of work on a busy machine. This counts only the time it
// spends asleep: time in which every thread of it sleeps, less the
// processor time it used meanwhile. A thread that runs, waits for a
// processor or waits for the disk is working; a stopped process (SIGSTOP
// from outside, a debugger) is not looked at, as it is no fault of its own.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <cstdint>

namespace platform {

// How the threads of a process are at one moment.
enum class ThreadsAre {
    Working, // one at least runs, waits for a processor or for the disk
    Asleep,  // every live one sleeps
    Stopped, // one at least is stopped (by a signal or a debugger)
    Gone,    // none is left (or it cannot be read)
};
ThreadsAre LookAtThreads(pid_t pid);

class SleepWatch {
public:
    using Clock = std::chrono::steady_clock;

    // Watches `pid` (a child of this process, not yet collected) from now.
    SleepWatch(pid_t pid, std::chrono::nanoseconds limit);

    // Looks at it once: the time since the last look counts when it is
    // found asleep, less the processor time it used since. True once the
    // time counted reaches the limit.
    bool Look(Clock::time_point now = Clock::now());

    // The time counted so far.
    std::chrono::nanoseconds Asleep() const { return asleep_; }

private:
    std::chrono::nanoseconds ProcessorTime() const;

    pid_t pid_;
    std::chrono::nanoseconds limit_;
    clockid_t clock_{};
    bool hasClock_ = false;
    Clock::time_point lastLook_;
    std::chrono::nanoseconds lastTime_{0};
    std::chrono::nanoseconds asleep_{0};
};

} // namespace platform
