// The process's priority class: idle, normal or high. An unprivileged Linux
// process can lower its own scheduling priority but never raise it again,
// nor raise another process, so the class is kept as a logical state that
// the program reads back; only the step to idle reaches the scheduler (every
// thread of the process gets the weakest nice value). Whoever asks for a
// higher class (the desktop menu) does so by request through shared memory,
// and the program then sets High here itself.
#pragma once

#include <sys/types.h>

#include <chrono>

namespace platform {

enum class PriorityClass { Idle, Normal, High };

PriorityClass GetProcessPriority();
void SetProcessPriority(PriorityClass priority);

// Whether the step to idle reaches the scheduler (it does unless told
// otherwise). A program run inside another's process (a test's) keeps its
// class logical only: the threads it would lower are its host's too, which
// would then wait behind every busy program of the machine.
void SetIdleReachesScheduler(bool reaches);

// The nice value the scheduler has for the calling thread (for checks).
int CurrentNiceValue();

// Whether a process with the id exists and has not ended (a zombie, whose
// exit status only waits to be collected, has ended).
bool IsProcessRunning(pid_t pid);

// The processor time a process (an ended one not yet collected too) has
// used so far: all its threads, and the system's work for it, to the
// scheduler's tick; negative when it cannot be read. What a process at idle
// priority does costs it this, however long a busy machine makes it wait.
std::chrono::milliseconds ProcessorTimeUsed(pid_t pid);

} // namespace platform
