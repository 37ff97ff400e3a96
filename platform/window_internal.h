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

// Marks the video system's connection to the X server, which `window` shows
// on, as one the program goes on with should the server go (every call on
// it then fails at once) until the program ends in its own order.
void SurviveServerLoss(SDL_Window* window);
// False once the server went: the video system would then wait for ever to
// see a window go, so windows are left to the end of the process.
bool MayDestroyWindows();

} // namespace platform
