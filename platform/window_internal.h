// Shared between the window and the GL context: the SDL objects behind our
// types.
#pragma once

#include "platform/window.h"

#include <SDL.h>

#include <string>

namespace platform {

struct Window::Impl {
    SDL_Window* window = nullptr;
    bool foreign = false;   // made by another program
    uint64_t x11Window = 0; // a foreign window's X11 id
    WindowMode mode = WindowMode::Windowed;
};

// False once the server went: the video system's connection is dead, and a
// program that handles the loss ends at the video system's next call on it
// (the video system and the GL driver are not written to go on without
// their server: see x11_server_loss.h), so windows are left to the end of
// the process.
bool MayDestroyWindows();

// The X11 window id of an SDL window on an X11 display, else 0.
uint64_t NativeX11WindowOf(SDL_Window* window);

} // namespace platform
