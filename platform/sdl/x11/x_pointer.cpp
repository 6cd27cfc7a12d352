// The pointer on the root window, read and warped through the backend's own
// X connection.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "platform/sdl/x11/x11.h"

namespace sdl_backend {

bool Query_Pointer(int* root_x, int* root_y) {
  Display* display = X_Connection();
  if (!display) return false;
  Window root, child;
  int window_x, window_y;
  unsigned int buttons;
  return XQueryPointer(display, DefaultRootWindow(display), &root, &child,
                       root_x, root_y, &window_x, &window_y, &buttons);
}

bool Warp_Pointer(int root_x, int root_y) {
  Display* display = X_Connection();
  if (!display) return false;
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, root_x,
               root_y);
  XFlush(display);
  return true;
}

bool Warp_Pointer_In(SDL_Window* window, int x, int y) {
  Display* display = X_Connection();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!display || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_X11)
    return false;
  // X's window ids are the server's: SDL's window is warped into through
  // the backend's own connection.
  XWarpPointer(display, None, info.info.x11.window, 0, 0, 0, 0, x, y);
  XFlush(display);
  return true;
}

}  // namespace sdl_backend
