// The process's X I/O-error handler and the connections that survive a lost
// server. Xlib calls the handler, then the connection's exit handler, which
// ends the process unless the connection has ours; with ours, Xlib marks the
// connection dead and the call that met the loss returns as failed.
#include "platform/x11_server_loss.h"

#include "platform/x11_windows.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xext.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

// Read by the handlers, which run inside Xlib (or a signal handler) on
// whichever thread met the loss: plain atomics only.
std::atomic<void (*)()> gLostAction{nullptr};
std::atomic<void (*)()> gEndNowAction{nullptr};
std::atomic<bool> gHandling{false};
std::atomic<bool> gLost{false};

// The surviving connections, with their sockets: a server that goes hangs
// every one of them up, which tells its going from any other failure. A
// socket is kept plus one, so that a slot not written yet (0) names none.
constexpr int kSlots = 32;
std::atomic<void*> gSurviving[kSlots];
std::atomic<int> gSocketPlusOne[kSlots];

int SlotSocket(int slot) {
    return gSurviving[slot].load() ? gSocketPlusOne[slot].load() - 1 : -1;
}

bool Surviving(Display* display) {
    for (const auto& slot : gSurviving)
        if (slot.load() == display) return true;
    return false;
}

long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return long(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Whether the peer of any of these sockets hung up within `waitMs`. Only
// the hang-up is asked for: data waiting to be read does not end the wait.
bool AnyHungUp(const int* sockets, int count, int waitMs) {
    pollfd fds[kSlots + 1];
    int used = 0;
    for (int i = 0; i < count && used < kSlots + 1; ++i)
        if (sockets[i] >= 0) fds[used++] = {sockets[i], POLLRDHUP, 0};
    if (used == 0) return false;
    const long deadline = NowMs() + waitMs;
    for (;;) {
        const long left = deadline - NowMs();
        const int ready = poll(fds, nfds_t(used), int(left > 0 ? left : 0));
        if (ready > 0) {
            for (int i = 0; i < used; ++i)
                if (fds[i].revents & (POLLRDHUP | POLLHUP | POLLERR)) return true;
            return false; // only closed descriptors answered
        }
        if (ready == 0 || errno != EINTR || NowMs() >= deadline) return false;
    }
}

void RunLostOnce() {
    if (!gLost.exchange(true))
        if (auto lost = gLostAction.load()) lost();
}

int OnIOError(Display* display) {
    RunLostOnce();
    // Xlib then calls the connection's exit handler, ours, which returns.
    if (Surviving(display)) return 0;
    EndForXServerLoss();
}

// An extension library's word that an extension is missing: after the loss
// every extension is, and the word would only follow the program's own.
XextErrorHandler gPreviousExtensionHandler = nullptr;

int OnMissingExtension(Display* display, const char* extension, const char* reason) {
    if (gLost.load()) return 0;
    if (gPreviousExtensionHandler) return gPreviousExtensionHandler(display, extension, reason);
    return 0;
}

// The connection's exit handler. Returning is what lets the program go on;
// a process that did not ask to handle the loss ends as Xlib's default does.
void OnIOErrorExit(Display*, void*) {
    if (!gHandling.load()) std::exit(1);
}

} // namespace

void HandleXServerLoss(const XServerLossActions& actions) {
    gLostAction = actions.lost;
    gEndNowAction = actions.endNow;
    static std::once_flag once;
    std::call_once(once, [] {
        XSetIOErrorHandler(OnIOError);
        gPreviousExtensionHandler = XSetExtensionErrorHandler(OnMissingExtension);
        gHandling = true;
        // A protocol error sent by the dying server reaches the error
        // handler before the loss shows: it must be there to tell.
        InstallXErrorHandler();
    });
}

bool XServerLossHandled() {
    return gHandling.load();
}

void SurviveXServerLoss(void* display, bool survive) {
    if (!display) return;
    auto* connection = static_cast<Display*>(display);
    if (survive) {
        // Set on every connection marked, even one whose address is still
        // listed: a connection closed on another thread may not have been
        // struck off yet when a new one gets its address.
        XSetIOErrorExitHandler(connection, OnIOErrorExit, nullptr);
        const int socketPlusOne = ConnectionNumber(connection) + 1;
        for (int i = 0; i < kSlots; ++i) {
            if (gSurviving[i].load() != display) continue;
            gSocketPlusOne[i] = socketPlusOne;
            return;
        }
        for (int i = 0; i < kSlots; ++i) {
            void* empty = nullptr;
            if (gSurviving[i].compare_exchange_strong(empty, display)) {
                gSocketPlusOne[i] = socketPlusOne;
                return;
            }
        }
        return; // more connections than slots: a loss on this one ends the process
    }
    for (int i = 0; i < kSlots; ++i) {
        if (gSurviving[i].load() != display) continue;
        gSocketPlusOne[i] = 0;
        void* expected = display;
        gSurviving[i].compare_exchange_strong(expected, nullptr);
    }
}

bool XServerLost() {
    return gLost.load();
}

bool XServerGone(int waitMs) {
    if (!gHandling.load()) return false;
    if (gLost.load()) return true;
    int sockets[kSlots];
    for (int i = 0; i < kSlots; ++i)
        sockets[i] = SlotSocket(i);
    return AnyHungUp(sockets, kSlots, waitMs);
}

bool XServerGoneUnder(void* display, int waitMs) {
    if (!gHandling.load()) return false;
    if (gLost.load()) return true;
    int sockets[kSlots + 1];
    for (int i = 0; i < kSlots; ++i)
        sockets[i] = SlotSocket(i);
    sockets[kSlots] = display ? ConnectionNumber(static_cast<Display*>(display)) : -1;
    return AnyHungUp(sockets, kSlots + 1, waitMs);
}

void EndForXServerLoss() {
    RunLostOnce();
    if (auto endNow = gEndNowAction.load()) endNow();
    _exit(1);
}

void EndIfXServerGone(int waitMs) {
    if (XServerGone(waitMs)) EndForXServerLoss();
}

} // namespace platform
