// A limited child ends with the program that started it, even when that
// program is killed outright and has no chance to stop it, is out of reach
// of the signals meant for that program's group and of its terminal, and
// cannot hold it by sleeping.
#include "platform/process/limited_child.h"
#include "platform/process/sleep_watch.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/syscall.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

TEST(LimitedChild, EndsWithTheProgramThatStartedItWhenThatIsKilled) {
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        close(told[0]);
        platform::LimitedChild child;
        std::string error;
        const pid_t started = child.Start("/bin/sleep", {"1000"}, {}, &error) ? child.Pid() : 0;
        [[maybe_unused]] const ssize_t n = write(told[1], &started, sizeof started);
        for (;;)
            pause();
    }
    close(told[1]);
    pid_t child = 0;
    ASSERT_EQ(read(told[0], &child, sizeof child), ssize_t(sizeof child));
    close(told[0]);
    ASSERT_GT(child, 0);
    // Watched through a descriptor of its own, as it is not this process's.
    const int watch = int(syscall(SYS_pidfd_open, child, 0));
    ASSERT_GE(watch, 0);
    kill(program, SIGKILL);
    ASSERT_EQ(waitpid(program, nullptr, 0), program);
    pollfd ended{watch, POLLIN, 0};
    const int waitMs =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(platform_test::kAtOnce).count());
    EXPECT_EQ(poll(&ended, 1, waitMs), 1) << "the child outlived its program";
    close(watch);
    if (ended.revents == 0) kill(child, SIGKILL);
}

// A stop asked for while the child is being started (another thread's, as
// an abort comes) ends it as soon as it is there.
TEST(LimitedChild, AStopBeforeTheStartEndsTheChildAtOnce) {
    platform::LimitedChild child;
    child.Stop();
    std::string error;
    ASSERT_TRUE(child.Start("/bin/sleep", {"5"}, {}, &error)) << error;
    const platform::ChildEnd end = child.Wait();
    EXPECT_EQ(end.kind, platform::ChildEndKind::Stopped);
    EXPECT_EQ(end.signal, SIGKILL);
}

// Out of reach of what is sent to the program's group (a terminal's
// Ctrl-C), which ends it through its own program instead; and with the
// fault signals held for a program that must first learn to tell who sent
// them.
TEST(LimitedChild, RunsInAGroupOfItsOwnWithTheFaultSignalsHeld) {
    platform::LimitedChild child;
    std::string error;
    ASSERT_TRUE(child.Start("/bin/sleep", {"5"}, {}, &error)) << error;
    const pid_t pid = child.Pid();
    EXPECT_EQ(getpgid(pid), pid);
    EXPECT_NE(getpgid(pid), getpgrp());
    // Its mask as the kernel shows it, once it runs its program.
    const auto blocked = [pid] {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        bool execed = false;
        unsigned long long mask = 0;
        while (std::getline(status, line)) {
            if (line.rfind("Name:", 0) == 0) execed = line.find("sleep") != std::string::npos;
            if (line.rfind("SigBlk:", 0) == 0) mask = std::stoull(line.substr(7), nullptr, 16);
        }
        return execed ? mask : 0;
    };
    unsigned long long mask = 0;
    for (int look = 0; look < 500 && (mask = blocked()) == 0; ++look)
        usleep(10000);
    for (int signal : platform::kFaultSignals)
        EXPECT_TRUE(mask & (1ull << (signal - 1))) << "signal " << signal;
    EXPECT_FALSE(mask & (1ull << (SIGTERM - 1)));
    child.Stop();
    EXPECT_EQ(child.Wait().kind, platform::ChildEndKind::Stopped);
}

// A child that sleeps with nothing to do is ended at its sleep limit, but
// not while it is stopped from outside: a person's SIGSTOP says nothing
// about the child.
TEST(LimitedChild, IsEndedAsleepButNotWhileStoppedFromOutside) {
    platform::ChildLimits limits;
    limits.sleepSeconds = 1;
    platform::LimitedChild child;
    std::string error;
    ASSERT_TRUE(child.Start("/bin/sleep", {"1000"}, limits, &error)) << error;
    const pid_t pid = child.Pid();
    kill(pid, SIGSTOP);
    std::atomic<bool> continued{false};
    std::thread person([&] {
        for (int look = 0;
             look < 500 && platform::LookAtThreads(pid) != platform::ThreadsAre::Stopped; ++look)
            usleep(10000);
        // Stopped for three times its limit, then let go.
        std::this_thread::sleep_for(std::chrono::seconds(3 * limits.sleepSeconds));
        continued = true;
        kill(pid, SIGCONT);
    });
    const platform::ChildEnd end = child.Wait();
    person.join();
    EXPECT_TRUE(continued) << "ended while it was stopped";
    EXPECT_EQ(end.kind, platform::ChildEndKind::Asleep);
}

// What a child writes on its standard error comes back with its output,
// never on this program's terminal; and no file it writes passes its limit.
TEST(LimitedChild, ItsErrorsComeBackWithItsOutputAndItsFilesStayWithinTheLimit) {
    platform_test::TempDir dir;
    const std::filesystem::path file = dir.Path() / "written";
    platform::ChildLimits limits;
    limits.fileBytes = 4096;
    platform::LimitedChild child;
    std::string error;
    ASSERT_TRUE(child.Start("/bin/sh",
                            {"-c", "echo said; echo complained >&2; head -c 100000 /dev/zero > '" +
                                       file.string() + "'"},
                            limits, &error))
        << error;
    const platform::ChildEnd end = child.Wait();
    EXPECT_NE(end.output.find("said"), std::string::npos) << end.output;
    EXPECT_NE(end.output.find("complained"), std::string::npos) << end.output;
    EXPECT_EQ(std::filesystem::file_size(file), limits.fileBytes);
}
