// Work over many independent items, spread over the processors this process
// may run on: used where one picture's blocks are compressed.
#pragma once

#include <cstddef>
#include <functional>

namespace platform::image {

// The processors this process may run on (its affinity, which taskset and
// cgroups narrow), at least 1.
int UsableProcessors();

// Calls work(begin, end) for consecutive ranges of at most `chunk` items
// covering [0, count), on up to `threads` threads (0: UsableProcessors();
// never more than 16), the calling thread among them; returns when all are
// done. Ranges go to whichever thread is free next, so an item's result
// must depend on that item alone for the whole to be the same on any number
// of threads. `work` must not throw. When no thread can be started the
// caller does it all.
void ParallelFor(size_t count, size_t chunk, int threads,
                 const std::function<void(size_t begin, size_t end)>& work);

} // namespace platform::image
