// The process's X I/O-error handler and the connections that survive a lost
// server. Xlib calls the handler, then the connection's exit handler, which
// ends the process unless the connection has ours; with ours, Xlib marks the
// connection dead and the call that met the loss returns as failed.
#include "platform/x11_server_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

// Read by the handlers, which run inside Xlib on whichever thread met the
// loss: plain atomics only.
std::atomic<void (*)()> gLostAction{nullptr};
std::atomic<void (*)()> gEndNowAction{nullptr};
std::atomic<bool> gHandling{false};
std::atomic<bool> gLost{false};

constexpr int kSlots = 32;
std::atomic<void*> gSurviving[kSlots];

bool Surviving(Display* display) {
    for (const auto& slot : gSurviving)
        if (slot.load() == display) return true;
    return false;
}

int OnIOError(Display* display) {
    if (!gLost.exchange(true))
        if (auto lost = gLostAction.load()) lost();
    // Xlib then calls the connection's exit handler, ours, which returns.
    if (Surviving(display)) return 0;
    if (auto endNow = gEndNowAction.load()) endNow();
    _exit(1);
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
        gHandling = true;
    });
}

void SurviveXServerLoss(void* display, bool survive) {
    if (!display) return;
    auto* connection = static_cast<Display*>(display);
    if (survive) {
        // Set on every connection marked, even one whose address is still
        // listed: a connection closed on another thread may not have been
        // struck off yet when a new one gets its address.
        XSetIOErrorExitHandler(connection, OnIOErrorExit, nullptr);
        if (Surviving(connection)) return;
        for (auto& slot : gSurviving) {
            void* empty = nullptr;
            if (slot.compare_exchange_strong(empty, display)) return;
        }
        return; // more connections than slots: a loss on this one ends the process
    }
    for (auto& slot : gSurviving) {
        void* expected = display;
        slot.compare_exchange_strong(expected, nullptr);
    }
}

bool XServerLost() {
    return gLost.load();
}

} // namespace platform
