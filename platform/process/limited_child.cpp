// Children under limits: started with fork and exec, tied to the starting
// thread by the parent-death signal, watched while they run, and collected
// without a window in which a stop could reach a process that took over
// the id.
#include "platform/process/limited_child.h"

#include "platform/process/sleep_watch.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

namespace platform {

namespace {

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

void CloseQuietly(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] void RunChild(pid_t parent, const char* program, char* const* argv, int devNull,
                           int output, int execError, const ChildLimits& limits, int mostFds) {
    // A group of its own before anything else, so that from here on a
    // signal to the program's group (Ctrl-C) no longer reaches it.
    setpgid(0, 0);
    // Ends with the thread that started it, whatever ends that; a parent
    // gone before this line was reached is caught by the check after it.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP) sigaction(signal, &standard, nullptr);
    // A background group that writes on a terminal set to "tostop" would
    // be stopped by SIGTTOU; ignored, it lets the write through.
    standard.sa_handler = SIG_IGN;
    sigaction(SIGTTOU, &standard, nullptr);
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kFaultSignals)
        sigaddset(&held, signal);
    for (int signal : kLimitSignals)
        sigaddset(&held, signal);
    sigprocmask(SIG_SETMASK, &held, nullptr);
    // The soft limit's SIGXCPU ends it; the hard one a second later ends a
    // program that would not let it. A write past the file limit fails,
    // and its SIGXFSZ ends it. A child ended by a limit or a crash writes
    // no core file.
    const rlimit cpu{limits.cpuSeconds, rlim_t(limits.cpuSeconds) + 1},
        file{limits.fileBytes, limits.fileBytes}, noCore{0, 0};
    if ((limits.cpuSeconds > 0 && setrlimit(RLIMIT_CPU, &cpu) != 0) ||
        (limits.fileBytes > 0 && setrlimit(RLIMIT_FSIZE, &file) != 0) ||
        setrlimit(RLIMIT_CORE, &noCore) != 0) {
        const int code = errno;
        [[maybe_unused]] const ssize_t n = write(execError, &code, sizeof code);
        _exit(127);
    }
    // What it says, however it says it, goes to the pipe: its bytes are
    // not for the terminal's eyes.
    if (dup2(devNull, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
        dup2(output, STDERR_FILENO) < 0)
        _exit(127);
    // Nothing else of this process's reaches the program (the error pipe
    // closes itself on a successful exec).
    if (close_range(3u, ~0u, CLOSE_RANGE_CLOEXEC) != 0)
        for (int fd = 3; fd < mostFds; ++fd)
            if (fd != execError) close(fd);
    execv(program, argv);
    const int code = errno;
    [[maybe_unused]] const ssize_t n = write(execError, &code, sizeof code);
    _exit(127);
}

// Heap arenas of a limited child (see LimitOwnAddressSpace).
constexpr int kHeapArenas = 2;

// How often a running child is looked at for its sleep limit.
constexpr auto kLookInterval = std::chrono::milliseconds(100);

// A descriptor that becomes readable when the child has ended (-1 where
// the kernel has none: the wait then looks every kLookInterval).
int OpenEndWatch(pid_t pid) {
    return int(syscall(SYS_pidfd_open, pid, 0));
}

bool HasEnded(pid_t pid) {
    siginfo_t info{};
    while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        if (errno != EINTR) return true; // not ours to wait for: nothing to wait for
    return info.si_pid == pid;
}

// Reads what the (non-blocking) pipe holds, keeping up to kMaxChildOutput
// bytes; at most a few reads a call, so that a child that writes without
// end does not keep its watcher from looking at it. False at the pipe's end.
bool ReadOutput(int fd, std::string& output) {
    char buffer[4096];
    for (int reads = 0; reads < 16; ++reads) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno == EAGAIN;
        if (got == 0) return false;
        output.append(buffer,
                      size_t(std::min<ssize_t>(got, ssize_t(kMaxChildOutput - output.size()))));
    }
    return true;
}

uint64_t AddressSpaceNow() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    return 0;
}

} // namespace

bool IsFaultSignal(int signal) {
    return std::find(std::begin(kFaultSignals), std::end(kFaultSignals), signal) !=
           std::end(kFaultSignals);
}

LimitedChild::~LimitedChild() {
    if (Pid() != 0) {
        Stop();
        Wait();
    }
    CloseQuietly(output_);
}

bool LimitedChild::Start(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const ChildLimits& limits, std::string* error) {
    if (Pid() != 0) return Fail(error, "a child runs already");
    // (A stop asked for already still starts it, and ends it at once: the
    // end is then the same as that of a child stopped while it ran.)
    // Everything the child needs is made before the fork: after it, in a
    // process of many threads, the child may only make system calls.
    const std::string path = program.string();
    std::vector<std::string> words = args;
    words.insert(words.begin(), path);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    rlimit files{};
    const int mostFds = getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 65536
                            ? int(files.rlim_cur)
                            : 65536;

    int outputPipe[2], errorPipe[2];
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull < 0) return Fail(error, std::string("cannot open /dev/null: ") + strerror(errno));
    if (pipe2(outputPipe, O_CLOEXEC) != 0) {
        const int code = errno;
        close(devNull);
        return Fail(error, std::string("cannot make a pipe: ") + strerror(code));
    }
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        const int code = errno;
        close(devNull), close(outputPipe[0]), close(outputPipe[1]);
        return Fail(error, std::string("cannot make a pipe: ") + strerror(code));
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0)
        RunChild(parent, path.c_str(), argv.data(), devNull, outputPipe[1], errorPipe[1], limits,
                 mostFds);
    const int forkError = errno;
    // Made here as well as in the child, so that the group is the child's
    // own whichever runs first (once it has run its program, this fails,
    // and need not succeed).
    if (child > 0) setpgid(child, child);
    close(devNull), close(outputPipe[1]), close(errorPipe[1]);
    if (child < 0) {
        close(outputPipe[0]), close(errorPipe[0]);
        return Fail(error, "cannot start " + path + ": " + strerror(forkError));
    }
    // The error pipe closes without a word when the exec succeeded.
    int execError = 0;
    ssize_t got;
    do {
        got = read(errorPipe[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    close(errorPipe[0]);
    if (got > 0) {
        close(outputPipe[0]);
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return Fail(error, "cannot run " + path + ": " + strerror(execError));
    }
    std::lock_guard lock(mutex_);
    pid_ = child;
    output_ = outputPipe[0];
    limits_ = limits;
    endedAsleep_ = false;
    // A stop that came before the child was there ends it now.
    if (stopped_) kill(child, SIGKILL);
    return true;
}

ChildEnd LimitedChild::Wait() {
    ChildEnd end;
    const pid_t pid = Pid();
    if (pid == 0) return end;
    // Its output is read as it comes (a child that fills the pipe must not
    // be kept waiting), and its end is watched apart from the output's: a
    // child may close its output and go on.
    const int endWatch = OpenEndWatch(pid);
    const int flags = fcntl(output_, F_GETFL);
    if (flags >= 0) fcntl(output_, F_SETFL, flags | O_NONBLOCK);
    std::optional<SleepWatch> sleep;
    if (limits_.sleepSeconds > 0) sleep.emplace(pid, std::chrono::seconds(limits_.sleepSeconds));
    auto nextLook = SleepWatch::Clock::now() + kLookInterval;
    bool outputOpen = true;
    for (;;) {
        pollfd watched[2] = {{outputOpen ? output_ : -1, POLLIN, 0}, {endWatch, POLLIN, 0}};
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
            nextLook - SleepWatch::Clock::now());
        const int ready = poll(watched, 2, int(std::clamp<int64_t>(wait.count(), 0, 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (outputOpen && watched[0].revents != 0) outputOpen = ReadOutput(output_, end.output);
        if (watched[1].revents != 0 || (endWatch < 0 && HasEnded(pid))) break;
        const auto now = SleepWatch::Clock::now();
        if (now < nextLook) continue;
        nextLook = now + kLookInterval;
        if (sleep && sleep->Look(now)) {
            std::lock_guard lock(mutex_);
            endedAsleep_ = true;
            kill(pid, SIGKILL);
            break;
        }
    }
    if (endWatch >= 0) close(endWatch);
    // What it wrote before it ended; its end is the pipe's, unless another
    // process holds the pipe too (a child of this program's forked
    // meanwhile): only what is there now is read.
    if (outputOpen) ReadOutput(output_, end.output);
    CloseQuietly(output_);
    // Waits for the end without collecting it, so that until the lock below
    // the id stays the child's and Stop cannot reach anyone else.
    siginfo_t info{};
    while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    int status = 0;
    rusage usage{};
    bool stopped, asleep;
    {
        std::lock_guard lock(mutex_);
        while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        pid_ = 0;
        stopped = stopped_;
        asleep = endedAsleep_;
    }
    end.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (WIFEXITED(status)) {
        end.kind = ChildEndKind::Exited;
        end.exitCode = WEXITSTATUS(status);
        return end;
    }
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // The hard limit kills a child that lets the soft one's signal pass; it
    // has used its time then.
    const uint32_t cpuSeconds = limits_.cpuSeconds;
    const bool outOfTime =
        cpuSeconds > 0 &&
        (end.signal == SIGXCPU || (end.signal == SIGKILL && end.cpuSeconds >= double(cpuSeconds)));
    end.kind = stopped && end.signal == SIGKILL  ? ChildEndKind::Stopped
               : asleep && end.signal == SIGKILL ? ChildEndKind::Asleep
               : outOfTime                       ? ChildEndKind::OutOfTime
                                                 : ChildEndKind::Signalled;
    return end;
}

void LimitedChild::Stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    if (pid_ != 0) kill(pid_, SIGKILL);
}

pid_t LimitedChild::Pid() const {
    std::lock_guard lock(mutex_);
    return pid_;
}

bool LimitOwnAddressSpace(uint64_t bytes, int threads, std::string* error) {
    mallopt(M_ARENA_MAX, kHeapArenas);
    const uint64_t now = AddressSpaceNow();
    if (now == 0) return Fail(error, "cannot read this process's address space");
    pthread_attr_t standard;
    size_t stack = 0;
    if (pthread_getattr_default_np(&standard) == 0) {
        pthread_attr_getstacksize(&standard, &stack);
        pthread_attr_destroy(&standard);
    }
    const uint64_t stacks = uint64_t(std::max(threads, 0)) * std::max<uint64_t>(stack, 1 << 20);
    const uint64_t most = uint64_t(RLIM_INFINITY) - 1;
    const uint64_t wanted = bytes > most - now - stacks ? most : now + stacks + bytes;
    const rlimit space{rlim_t(wanted), rlim_t(wanted)};
    if (setrlimit(RLIMIT_AS, &space) != 0)
        return Fail(error, std::string("cannot limit the address space: ") + strerror(errno));
    return true;
}

} // namespace platform
