// The X server going away under a program: the user logs out, the server is
// stopped. Xlib then calls the process's one I/O-error handler, and by
// default prints a line and ends the process with status 1 at once, with no
// chance to close what it holds. This is that handler, in one place.
//
// A program that asks for it (HandleXServerLoss) is told once. A loss met
// on one of its own connections marked as surviving (SurviveXServerLoss),
// whose callers are its own and check every answer, is gone on with: Xlib
// returns to the caller, every later call on the connection fails at once,
// and the program ends in its own order. A loss met on any other connection
// (the video system's, or one a library opened unseen) cannot be: the
// library that made the call would go on with answers it never got, so the
// program's `endNow` ends the process there and then.
//
// The loss also shows in other ways: a protocol error that the dying server
// sent before it closed the connection, a connection that cannot be made
// any more, a fault in a library that went on after a failed call.
// XServerGone tells them apart from other failures, and EndForXServerLoss
// ends the program as the loss does.
#pragma once

namespace platform {

struct XServerLossActions {
    // Runs once, on the thread that met the loss, inside an Xlib call (or a
    // signal handler): it must not call X, and should only note the loss and
    // ask for the end.
    void (*lost)() = nullptr;
    // Ends the process without returning; runs after `lost` when the loss
    // came on a connection that cannot be gone on with. It must not call X,
    // nor anything that waits for the thread that met the loss.
    void (*endNow)() = nullptr;
};

// Installs the process's X I/O-error handler with these actions (later
// calls replace the actions), and its X error handler.
void HandleXServerLoss(const XServerLossActions& actions);
// Whether HandleXServerLoss was called in this process.
bool XServerLossHandled();

// Marks an Xlib connection (a `Display*`) as one the program goes on with
// after its server went; false before closing it. Without HandleXServerLoss
// a loss still ends the process as Xlib's default does.
void SurviveXServerLoss(void* display, bool survive);

// True once any connection met the loss (with HandleXServerLoss installed).
bool XServerLost();

// Whether the X server went: the loss was met, or the server hung up one
// of the surviving connections (waiting up to `waitMs` for it to). Safe in
// a signal handler. False unless HandleXServerLoss was called.
bool XServerGone(int waitMs);

// The same about one connection: the server hung it up, or hangs it up
// within `waitMs`. For an X error handler that must tell an error of the
// dying server from any other.
bool XServerGoneUnder(void* display, int waitMs);

// Ends the process as a loss met on a connection that cannot be gone on
// with does: `lost` (unless it ran already), then `endNow`.
[[noreturn]] void EndForXServerLoss();

// Where a call that needs the X server failed: when the server went, the
// process ends as above (waiting up to `waitMs` for the server to hang up);
// otherwise this returns and the failure is the caller's to report.
void EndIfXServerGone(int waitMs);

} // namespace platform
