// The X server going away under a program: the user logs out, the server is
// stopped. Xlib then calls the process's one I/O-error handler, and by
// default prints a line and ends the process with status 1 at once, with no
// chance to close what it holds. This is that handler, in one place.
//
// A program that asks for it (HandleXServerLoss) is told once, and goes on
// with every connection it marked as surviving (SurviveXServerLoss): Xlib
// returns to the caller, and every later call on the connection fails at
// once, so the program can end in its own order. A loss met on any other
// connection (one a library opened unseen) cannot be gone on with: the
// program's `endNow` ends the process there and then.
#pragma once

namespace platform {

struct XServerLossActions {
    // Runs once, on the thread that met the loss, inside an Xlib call: it
    // must not call X, and should only note the loss and ask for the end.
    void (*lost)() = nullptr;
    // Ends the process without returning; runs after `lost` when the loss
    // came on a connection that cannot be gone on with.
    void (*endNow)() = nullptr;
};

// Installs the process's X I/O-error handler with these actions (later
// calls replace the actions).
void HandleXServerLoss(const XServerLossActions& actions);

// Marks an Xlib connection (a `Display*`) as one the program goes on with
// after its server went; false before closing it. Without HandleXServerLoss
// a loss still ends the process as Xlib's default does.
void SurviveXServerLoss(void* display, bool survive);

// True once any connection met the loss (with HandleXServerLoss installed).
bool XServerLost();

} // namespace platform
