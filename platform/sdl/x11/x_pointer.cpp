// The pointer on the root window, read and warped through the backend's own
// X connection.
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

bool Query_Pointer_In(SDL_Window* window, int* x, int* y) {
  Display* display = X_Connection();
  Display* sdl_display = nullptr;
  Window x_window = None;
  if (!display || !X_Window_Of(window, &sdl_display, &x_window)) return false;
  Window root, child;
  int root_x, root_y;
  unsigned int buttons;
  return XQueryPointer(display, x_window, &root, &child, &root_x, &root_y, x, y,
                       &buttons);
}

bool Warp_Pointer(int root_x, int root_y) {
  Display* display = X_Connection();
  if (!display) return false;
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, root_x,
               root_y);
  XFlush(display);
  return true;
}

bool Warp_Pointer_By(int dx, int dy) {
  Display* display = X_Connection();
  if (!display) return false;
  XWarpPointer(display, None, None, 0, 0, 0, 0, dx, dy);
  XFlush(display);
  return true;
}

bool Warp_Pointer_In(SDL_Window* window, int x, int y) {
  Display* display = X_Connection();
  Display* sdl_display = nullptr;
  Window x_window = None;
  if (!display || !X_Window_Of(window, &sdl_display, &x_window)) return false;
  // X's window ids are the server's: SDL's window is warped into through
  // the backend's own connection.
  XWarpPointer(display, None, x_window, 0, 0, 0, 0, x, y);
  XFlush(display);
  return true;
}

}  // namespace sdl_backend
