// What a test's X window shows, read back from the server.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace app_test {

// How many pixels of the window's top left width x height are not black.
inline int LitPixels(Display* x, ::Window window, int width, int height) {
    XImage* image =
        XGetImage(x, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return 0;
    int lit = 0;
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px)
            lit += (XGetPixel(image, px, py) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return lit;
}

} // namespace app_test
