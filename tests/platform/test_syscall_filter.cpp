// The system-call filter, in forked children: what it leaves a process
// (reading and writing the descriptors it was given, threads, memory)
// works, and each thing it takes away ends the whole process with SIGSYS.
#include "platform/process/syscall_filter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

namespace {

// The pipe the confined child reads from and the one it writes to.
struct Pipes {
    int in[2];
    int out[2];
    Pipes() {
        EXPECT_EQ(pipe(in), 0);
        EXPECT_EQ(pipe(out), 0);
    }
    ~Pipes() {
        for (int fd : {in[0], in[1], out[0], out[1]})
            close(fd);
    }
};

// Runs `body` in a child confined to reading pipes.in and writing
// pipes.out (and its standard error), and returns how it ended. The child
// ends with _exit, which runs nothing more.
int RunConfined(const Pipes& pipes, const std::function<void()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        const int readable[] = {pipes.in[0]};
        const int writable[] = {pipes.out[1], STDERR_FILENO};
        if (!platform::ConfineToDescriptors({readable, writable})) _exit(3);
        body();
        _exit(0);
    }
    int status = -1;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return status;
}

// A thread that waits, then ends the process with status 9.
void WaitingThread() {
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        _exit(9);
    }).detach();
}

} // namespace

TEST(SyscallFilter, LeavesReadsAndWritesOfItsDescriptorsThreadsAndMemory) {
    Pipes pipes;
    ASSERT_EQ(write(pipes.in[1], "ping", 4), 4);
    const int status = RunConfined(pipes, [&] {
        char word[4];
        if (read(pipes.in[0], word, 4) != 4 || std::memcmp(word, "ping", 4) != 0) _exit(4);
        // A heap's worth of memory, and a thread that uses it.
        const size_t size = size_t(64) << 20;
        char* block = static_cast<char*>(std::malloc(size));
        if (!block) _exit(5);
        std::thread worker([&] { std::memset(block, 'p', size); });
        worker.join();
        const bool filled = block[size - 1] == 'p';
        std::free(block);
        if (!filled || write(pipes.out[1], "pong", 4) != 4) _exit(6);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    char word[4] = {};
    EXPECT_EQ(read(pipes.out[0], word, 4), 4);
    EXPECT_EQ(std::string(word, 4), "pong");
}

TEST(SyscallFilter, EndsTheProcessAtAnythingElse) {
    Pipes pipes;
    const int other = open("/dev/null", O_RDONLY | O_CLOEXEC); // opened before the filter
    ASSERT_GE(other, 0);
    const struct {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"open a file", [] { open("/etc/hostname", O_RDONLY); }},
        {"make a socket", [] { socket(AF_UNIX, SOCK_STREAM, 0); }},
        {"run a program",
         [] {
             char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
             execv("/bin/true", argv);
         }},
        {"make memory executable",
         [] {
             void* page =
                 mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
             if (page != MAP_FAILED) mprotect(page, 4096, PROT_READ | PROT_EXEC);
         }},
        {"start a process", [] { fork(); }},
        {"read a descriptor it was not given",
         [&] {
             char byte;
             [[maybe_unused]] const ssize_t n = read(other, &byte, 1);
         }},
        {"stop itself", [] { syscall(SYS_tgkill, getpid(), gettid(), SIGSTOP); }},
        {"make a thread in a namespace of its own",
         [] {
             static char stack[65536];
             clone([](void*) { return 0; }, stack + sizeof stack,
                   CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD |
                       CLONE_SYSVSEM | CLONE_NEWNS,
                   nullptr);
         }},
#if defined(__x86_64__)
        // By another architecture's numbers, while another thread waits for
        // it: the whole process ends, not only the calling thread (the
        // other would end it otherwise, after a while, with status 9).
        {"call by the i386 numbers",
         [] {
             WaitingThread();
             long result;
             __asm__ volatile("int $0x80" : "=a"(result) : "a"(20) : "memory"); // getpid
         }},
        {"call by the x32 numbers",
         [] {
             WaitingThread();
             syscall(0x40000000 | SYS_getpid);
         }},
#endif
    };
    for (const auto& c : cases) {
        const int status = RunConfined(pipes, c.call);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS)
            << c.what << ": " << (WIFEXITED(status) ? "exited " : "signal ")
            << (WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
    }
    close(other);
}
