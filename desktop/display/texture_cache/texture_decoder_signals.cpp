// The decoder's handlers of the fault signals.
#include "desktop/display/texture_cache/texture_decoder_signals.h"

#include "desktop/display/texture_cache/texture_decoder.h"
#include "platform/process/limited_child.h"

#include <signal.h>
#include <unistd.h>

#include <span>

namespace lumivane {

namespace {

pid_t gSelf = 0;

// Sent by another process (kill, sigqueue: no kernel code, another
// sender): the code that says so. Its own: the handler went on entry
// (SA_RESETHAND), and the signal raised again, which waits until the
// handler returns, ends the process as though no handler had been there
// (a fault the kernel reported would come again at once all the same).
void OnFaultSignal(int signal, siginfo_t* info, void*) {
    if (info->si_code <= 0 && info->si_pid != gSelf) _exit(kDecoderEndedFromOutside + signal);
    raise(signal);
}

} // namespace

bool TellOwnFaultsFromSignalsSent() {
    gSelf = getpid();
    struct sigaction action {};
    action.sa_sigaction = OnFaultSignal;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigset_t held;
    sigemptyset(&held);
    for (const auto& signals : {std::span<const int>(platform::kFaultSignals),
                                std::span<const int>(platform::kLimitSignals)})
        for (int signal : signals) {
            if (sigaction(signal, &action, nullptr) != 0) return false;
            sigaddset(&held, signal);
        }
    return sigprocmask(SIG_UNBLOCK, &held, nullptr) == 0;
}

} // namespace lumivane
