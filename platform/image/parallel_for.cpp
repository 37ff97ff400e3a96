// Ranges of items handed out from one counter to short-lived threads.
#include "platform/image/parallel_for.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace platform::image {

namespace {

// More threads than this gain little on one picture, and each reserves
// address space for its stack, which a process under a memory limit
// needs for pictures.
constexpr int kMostThreads = 16;

} // namespace

int UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return int(std::max(std::thread::hardware_concurrency(), 1u));
}

void ParallelFor(size_t count, size_t chunk, int threads,
                 const std::function<void(size_t, size_t)>& work) {
    if (count == 0) return;
    chunk = std::max<size_t>(chunk, 1);
    const size_t chunks = (count + chunk - 1) / chunk;
    if (threads <= 0) threads = UsableProcessors();
    threads = std::min(threads, kMostThreads);
    const size_t helpers = std::min(size_t(threads - 1), chunks - 1);

    std::atomic<size_t> next{0};
    auto run = [&] {
        for (;;) {
            const size_t begin = next.fetch_add(chunk, std::memory_order_relaxed);
            if (begin >= count) return;
            work(begin, std::min(begin + chunk, count));
        }
    };
    // The threads end with the work: nothing is left spinning between one
    // picture and the next, where it would take the processor from the
    // program (a screensaver runs at the lowest priority).
    std::vector<std::thread> team;
    team.reserve(helpers);
    try {
        for (size_t i = 0; i < helpers; ++i)
            team.emplace_back(run);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: those there are share the work.
    }
    run();
    for (std::thread& t : team)
        t.join();
}

} // namespace platform::image
