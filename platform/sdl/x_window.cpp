// What the layer tells the window manager of a window, beyond what SDL does.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/sdl/layer.h"

namespace {

// SDL's own connection and the window's X id, where the window is an X one.
bool X_Window_Of(SDL_Window* window, Display** display, Window* x_window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  *display = info.info.x11.display;
  *x_window = info.info.x11.window;
  return true;
}

}  // namespace

namespace sdl_layer {

void Ask_For_Full_Screen(SDL_Window* window) {
  Display* display;
  Window x_window;
  if (!X_Window_Of(window, &display, &x_window)) return;
  // Set before the window is mapped, the state is the window's from the
  // start: the window manager then neither frames nor places it. Without a
  // window manager the window already covers the monitor as it was made.
  const Atom fullscreen =
      XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  XChangeProperty(display, x_window,
                  XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                  PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&fullscreen), 1);
  XFlush(display);
}

}  // namespace sdl_layer
