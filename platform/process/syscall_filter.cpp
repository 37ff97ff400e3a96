// The system-call filter, through libseccomp. What it lets through was
// measured on real decodes (strace -f, plain and sanitizer builds, one and
// eight processors), and kept to what memory, threads and the given
// descriptors need.
#include "platform/process/syscall_filter.h"

#include "platform/process/limited_child.h"

#include <sched.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <span>

namespace platform {

namespace {

// An argument that is a C int (a descriptor, a pid): its lower 32 bits,
// which are all the kernel reads of it.
scmp_arg_cmp IntArgument(unsigned arg, int value) {
    return {arg, SCMP_CMP_MASKED_EQ, 0xFFFFFFFFu, uint32_t(value)};
}

// An argument none of whose `bits` are set.
scmp_arg_cmp WithoutBits(unsigned arg, uint64_t bits) {
    return {arg, SCMP_CMP_MASKED_EQ, bits, 0};
}

// An argument (of 32 bits, as the kernel reads clone's flags) with all of
// `required` set and nothing outside `allowed`.
scmp_arg_cmp WithOnly(unsigned arg, uint32_t allowed, uint32_t required) {
    return {arg, SCMP_CMP_MASKED_EQ, ~uint32_t(allowed & ~required), required};
}

// The flags pthread_create's clone passes (the exit signal, the low byte,
// is none).
constexpr uint32_t kThreadCloneFlags = CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND |
                                       CLONE_THREAD | CLONE_SYSVSEM | CLONE_SETTLS |
                                       CLONE_PARENT_SETTID | CLONE_CHILD_CLEARTID;

class Filter {
public:
    Filter() : context_(seccomp_init(SCMP_ACT_KILL_PROCESS)) {}
    ~Filter() {
        if (context_) seccomp_release(context_);
    }
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    bool Made() const { return context_ != nullptr; }

    void Allow(int call) { Add(SCMP_ACT_ALLOW, call, {}); }
    void Allow(int call, scmp_arg_cmp condition) { Add(SCMP_ACT_ALLOW, call, {condition}); }
    void Allow(int call, scmp_arg_cmp first, scmp_arg_cmp second) {
        Add(SCMP_ACT_ALLOW, call, {first, second});
    }
    void Refuse(int call, int error) { Add(SCMP_ACT_ERRNO(uint32_t(error)), call, {}); }

    // The first rule the library would not take, as its errno.
    int Failure() const { return failure_; }

    int Load() {
        if (failure_ != 0) return failure_;
        // Applies to every thread of the process, not only the caller.
        int result = seccomp_attr_set(context_, SCMP_FLTATR_CTL_TSYNC, 1);
        // A call by another architecture's numbers (int 0x80's i386 table,
        // the x32 numbers) ends the whole process too. By default it would
        // end only the thread that made it, leaving the others waiting
        // for it for ever.
        if (result == 0)
            result = seccomp_attr_set(context_, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS);
        if (result == 0) result = seccomp_load(context_);
        return -result;
    }

private:
    void Add(uint32_t action, int call, std::initializer_list<scmp_arg_cmp> conditions) {
        if (failure_ != 0) return;
        const int result = seccomp_rule_add_array(context_, action, call,
                                                  unsigned(conditions.size()), conditions.begin());
        if (result != 0) failure_ = -result;
    }

    scmp_filter_ctx context_;
    int failure_ = 0;
};

} // namespace

bool ConfineToDescriptors(const DescriptorRights& rights, std::string* error) {
    Filter filter;
    if (!filter.Made()) {
        if (error) *error = "cannot make a system-call filter";
        return false;
    }
    for (int fd : rights.readable)
        for (int call : {SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(readv)})
            filter.Allow(call, IntArgument(0, fd));
    for (int fd : rights.writable)
        for (int call : {SCMP_SYS(write), SCMP_SYS(pwrite64), SCMP_SYS(writev), SCMP_SYS(fsync),
                         SCMP_SYS(fdatasync)})
            filter.Allow(call, IntArgument(0, fd));
    // Descriptors it has: nothing new is reached through these.
    for (int call : {SCMP_SYS(close), SCMP_SYS(lseek), SCMP_SYS(fstat)})
        filter.Allow(call);

    // Memory, never executable: code the bytes put in memory stays data.
    for (int call : {SCMP_SYS(mmap), SCMP_SYS(mprotect)})
        filter.Allow(call, WithoutBits(2, PROT_EXEC));
    for (int call : {SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(madvise), SCMP_SYS(brk)})
        filter.Allow(call);

    // Threads of its own, never a process: clone only with CLONE_THREAD,
    // and with no flag but those the C library makes a thread with (no
    // namespace, no other parent, no tracing). clone3 passes its flags in
    // memory, where no filter can look, so it is answered "not there", and
    // the C library falls back on clone.
    filter.Allow(SCMP_SYS(clone), WithOnly(0, kThreadCloneFlags, CLONE_THREAD));
    filter.Refuse(SCMP_SYS(clone3), ENOSYS);
    for (int call :
         {SCMP_SYS(futex), SCMP_SYS(set_robust_list), SCMP_SYS(rseq), SCMP_SYS(sched_yield),
          SCMP_SYS(gettid), SCMP_SYS(getpid), SCMP_SYS(exit), SCMP_SYS(exit_group)})
        filter.Allow(call);
    // How many processors it may use (the C library asks for a new
    // thread's as well as for the process's).
    filter.Allow(SCMP_SYS(sched_getaffinity));

    // Its own signals: handlers, masks, returning from a handler, raising
    // a fault or limit signal in itself (abort does, and a handler that
    // lets a fault end it). No other: a process that stopped itself
    // (SIGSTOP) would be no fault of its source's to anyone watching.
    // (The C library sets its own handlers as it starts the first thread.)
    for (int call : {SCMP_SYS(rt_sigaction), SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigreturn),
                     SCMP_SYS(sigaltstack)})
        filter.Allow(call);
    for (const auto& signals :
         {std::span<const int>(kFaultSignals), std::span<const int>(kLimitSignals)})
        for (int signal : signals)
            filter.Allow(SCMP_SYS(tgkill), IntArgument(0, getpid()), IntArgument(2, signal));

    for (int call : {SCMP_SYS(clock_gettime), SCMP_SYS(clock_nanosleep), SCMP_SYS(nanosleep),
                     SCMP_SYS(getrandom)})
        filter.Allow(call);

#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build's runtime tells whether memory may be read by
    // writing it into a pipe of its own (in the check of an object's
    // dynamic type, among others): it may make pipes and write to them.
    // Writes to any descriptor reach nothing more than they would in the
    // plain build, for a process whose only other descriptors are the ones
    // given and read-only ones.
    filter.Allow(SCMP_SYS(pipe2));
    filter.Allow(SCMP_SYS(write));
#endif

    const int failure = filter.Load();
    if (failure != 0) {
        if (error)
            *error = std::string("cannot install the system-call filter: ") + strerror(failure);
        return false;
    }
    return true;
}

} // namespace platform
