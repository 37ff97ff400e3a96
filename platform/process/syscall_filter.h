// The last narrowing of a process that works on untrusted bytes: a filter
// of system calls that the kernel holds it to for the rest of its life.
// Whatever the bytes make of its memory, it can then use memory, start
// threads of its own, read and write the descriptors it was given and end;
// nothing else. It cannot open, create, rename or delete a file, reach the
// network, start a program, signal another process, stop itself, make
// memory executable or enter a namespace: such a call, or any call by
// another architecture's numbers, ends the whole process at once with
// SIGSYS (no handler runs).
//
// Allowed besides: the calls threads, locks, clocks and the heap are made
// of (in glibc and in the sanitizers' runtimes), closing, seeking and
// fstat of any descriptor, and the process's own signals (its mask, its
// handlers' return, the fault and limit signals to its own threads).
#pragma once

#include <span>
#include <string>

namespace platform {

struct DescriptorRights {
    std::span<const int> readable; // read, pread64, readv
    std::span<const int> writable; // write, pwrite64, writev, fsync
};

// Installs the filter on the calling process (all its threads, and any it
// starts later). No new privilege can be gained after it either. False,
// with the reason, when the kernel refuses it; the process is unchanged
// then.
bool ConfineToDescriptors(const DescriptorRights& rights, std::string* error = nullptr);

} // namespace platform
