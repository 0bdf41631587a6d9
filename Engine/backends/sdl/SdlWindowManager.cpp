// Apart from the rest of the host: X11's headers define names such as None
// and Status that collide with ordinary code.
#include <SDL.h>
#include <SDL_syswm.h>

#include "SdlInternal.h"

#if defined(QUENBO_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace engine::sdl {

#if defined(QUENBO_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
namespace {
// The window as X knows it; false under another video driver.
bool x11Window(SDL_Window* window, Display*& display, Window& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}
}  // namespace
#endif

bool windowManagerHandlesFullscreen(SDL_Window* window) {
#if defined(QUENBO_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    Window xwindow = 0;
    if (!x11Window(window, display, xwindow)) return true;
    // A window manager after the EWMH names its window on the root window;
    // without one nobody answers SDL's full-screen request.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    const bool present = status == Success && data && count > 0;
    if (data) XFree(data);
    return present;
#else
    (void)window;
    return true;
#endif
}

bool windowSystemSize(SDL_Window* window, int& w, int& h) {
#if defined(QUENBO_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    Window xwindow = 0;
    XWindowAttributes a{};
    if (!x11Window(window, display, xwindow) || !XGetWindowAttributes(display, xwindow, &a)) return false;
    w = a.width;
    h = a.height;
    return true;
#else
    (void)window;
    (void)w;
    (void)h;
    return false;
#endif
}

}  // namespace engine::sdl
