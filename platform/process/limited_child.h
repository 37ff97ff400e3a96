// A program run apart under hard limits, as a decoder of untrusted bytes is
// run: whatever the bytes make it do, it costs at most its limits on memory,
// processor time and the files it writes, it cannot hold the program that
// waits for it by sleeping, and it ends with the program that started it
// however that ends (an orderly end, a signal, SIGKILL).
//
// The child is a process group of its own, so that signals meant for the
// program's group (a terminal's Ctrl-C) reach only the program, which ends
// the child as it ends.
//
// The processor-time limit is set on the child before it runs the program.
// The memory limit is the program's own first act (LimitOwnAddressSpace):
// a limit set before it starts would count what its start maps (a
// sanitizer's shadow reserves terabytes of address space) against it.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// How a child ended.
enum class ChildEndKind {
    Exited,    // of its own accord, with exitCode
    OutOfTime, // stopped by the kernel at its processor-time limit
    Asleep,    // ended for sleeping too long with no work done (ChildLimits)
    Stopped,   // by LimitedChild::Stop
    Signalled, // by any other signal (a crash, or another process)
};

// The signals that tell a fault of the program's own when the kernel, or
// the program itself, raises them. Another process may send them too: the
// child starts with them blocked (they wait, none is lost), so that a
// program that tells the two apart (by the sender in its handlers) can
// install its handlers before it unblocks them. A fault of its own ends it
// all the same while they are blocked.
inline constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP};
bool IsFaultSignal(int signal);
// The signals the kernel sends a program at its limits (processor time,
// file size). Held at the start like the fault signals, for the same
// reason.
inline constexpr int kLimitSignals[] = {SIGXCPU, SIGXFSZ};

// What a child may take. 0 is no limit.
struct ChildLimits {
    // Processor time over all its threads.
    uint32_t cpuSeconds = 0;
    // The largest file it may write (beyond it a write fails and SIGXFSZ
    // ends it).
    uint64_t fileBytes = 0;
    // Time it may spend asleep with no work done: looked at a few times a
    // second, a look counts when every thread of it sleeps (none runs,
    // waits for a processor or for the disk) and counts the time since the
    // last look less the processor time it used meanwhile. A child that
    // reaches this much is ended (ChildEndKind::Asleep). Time it spends
    // stopped (SIGSTOP from outside, a debugger) does not count, nor does
    // time waiting for a processor on a busy machine: only a child that
    // waits for something that never comes (a sleep, a lock no thread
    // will let go) reaches it.
    uint32_t sleepSeconds = 0;
};

struct ChildEnd {
    ChildEndKind kind = ChildEndKind::Exited;
    int exitCode = 0; // Exited
    int signal = 0;   // OutOfTime, Stopped, Signalled
    // Processor time its threads used.
    double cpuSeconds = 0;
    // What it wrote on its standard output and error, up to
    // kMaxChildOutput bytes, as it wrote them (any bytes at all).
    std::string output;
};

inline constexpr size_t kMaxChildOutput = 16384;

class LimitedChild {
public:
    LimitedChild() = default;
    // A child still there is stopped and collected.
    ~LimitedChild();
    LimitedChild(const LimitedChild&) = delete;
    LimitedChild& operator=(const LimitedChild&) = delete;

    // Runs `program` with `args` (argv[0] is the program's path) under
    // `limits`, and no core file when it crashes.
    // Its standard input is /dev/null, its standard output and error one
    // pipe that Wait reads: nothing it writes reaches this program's
    // terminal. No other descriptor reaches it. Its signals are as a new
    // program's, but that the fault and limit signals are blocked
    // (kFaultSignals, kLimitSignals) and SIGTTOU is ignored. The calling
    // thread must be the one that waits: the child is killed when that
    // thread ends, and so when this process ends.
    // False, with the reason, when it cannot be started (no such program,
    // no process to be had); nothing is left running then.
    bool Start(const std::filesystem::path& program, const std::vector<std::string>& args,
               const ChildLimits& limits, std::string* error = nullptr);

    // Waits for the child's end, reading its output meanwhile (what passes
    // kMaxChildOutput is read and dropped, so that it is never kept
    // waiting on a full pipe) and holding it to its sleep limit, and
    // collects it. Only on the thread that started it, once per Start.
    ChildEnd Wait();

    // From any thread: ends the child at once (SIGKILL), or as soon as
    // Start has made it when it is not there yet. Does nothing to a child
    // Wait has collected, so it never reaches another process that got the
    // same id.
    void Stop();

    // The child's id while it runs (0 before Start and once collected).
    pid_t Pid() const;

private:
    mutable std::mutex mutex_;
    pid_t pid_ = 0;
    bool stopped_ = false;
    bool endedAsleep_ = false; // ended by Wait at its sleep limit
    int output_ = -1;
    ChildLimits limits_;
};

// The child's first act, before it starts any thread: limits its own
// address space to what it holds now, plus `bytes`, plus the stacks of
// `threads` threads (reserved whole, barely used: not what a limit on
// memory is about). The heap is kept to two arenas, where it would
// otherwise reserve 64 MB of address space for each thread that allocates,
// so that the address space follows the memory used. False when the limit
// cannot be set.
bool LimitOwnAddressSpace(uint64_t bytes, int threads, std::string* error = nullptr);

} // namespace platform
