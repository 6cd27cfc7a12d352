// The cursor where the desktop will not let a program move the pointer.
//
// XWayland (the X server of Wayland desktops) honours a warp only when its
// target lies inside the focused window and the cursor there is hidden;
// otherwise the compositor's next motion brings the old position back. There
// the backend keeps a pointer of its own instead: it stands where the last
// SetCursorPos put it, moved by the mouse's motion since: its raw motion,
// heard on the backend's own connection (raw_motion.cpp), or SDL's relative
// motion where the server has no raw motion to give.
// SDL's relative mouse mode hides the cursor and asks to confine the pointer
// to the focused window; whether it is confined is the compositor's choice.
#include <cmath>

#include "platform/sdl/x11/x11.h"

namespace {

sdl_backend::Relative_Pointer& Own_Pointer() {
  return sdl_backend::State().relative_pointer;
}

// Motion since it was last asked.
POINT Take_Motion() {
  if (Own_Pointer().hears_raw_motion) return sdl_backend::Take_Raw_Motion();
  POINT motion;
  int x = 0, y = 0;
  SDL_GetRelativeMouseState(&x, &y);
  motion.x = x;
  motion.y = y;
  return motion;
}

// The pointer has no place on the screen of its own: it starts at the centre
// of the newest window as that window was asked for, the way SDL centres
// the pointer when its relative mode begins, so that where the compositor
// puts the window changes nothing.
void Place_If_Unplaced() {
  sdl_backend::Relative_Pointer& pointer = Own_Pointer();
  if (pointer.placed) return;
  const auto& windows = sdl_backend::Windows();
  if (windows.empty()) return;
  const HWND window = windows.back();
  pointer.at = {window->x + window->width / 2, window->y + window->height / 2};
  pointer.moved_x = pointer.moved_y = 0;
  Take_Motion();  // motion from before it was placed moves nothing
  pointer.placed = true;
}

// The window the pointer is held to: the newest, where it was placed.
HWND Holding_Window() {
  const auto& windows = sdl_backend::Windows();
  return windows.empty() ? nullptr : windows.back();
}

// The desktop's pixels per pixel of the program's, where the pointer is.
double Pointer_Scale() {
  const HWND window = Holding_Window();
  return window ? window->scale : 1;
}

// Puts the real pointer where the program set its own, inside the held
// window. XWayland honours the warp there, the cursor being hidden, and
// when the hold ends the compositor shows the arrow where X last had the
// pointer: so the arrow comes back where the program left it, at its
// window's centre for mouse look, as on Windows, and not at the window's
// edge, where XWayland would have stopped an unwarped pointer.
void Keep_Real_Pointer_At(POINT at) {
  const HWND window = Holding_Window();
  if (!window || !window->sdl_window || SDL_GetRelativeMouseMode() != SDL_TRUE)
    return;
  if (SDL_GetKeyboardFocus() != window->sdl_window) return;
  // Not SDL's warp, which in its relative mode moves only SDL's idea of
  // the pointer.
  sdl_backend::Warp_Pointer_In(
      window->sdl_window,
      static_cast<int>(std::lround((at.x - window->x) * window->scale)),
      static_cast<int>(std::lround((at.y - window->y) * window->scale)));
}

// When its relative mode ends, SDL warps the pointer to where it last saw it
// in the focused window, and Xwayland 24 honours that warp while the cursor
// is still hidden: the arrow would come back at the window's corner, where
// SDL's relative mode left its idea of the pointer. SDL is told where the
// pointer is, and leaves it there.
void Leave_Pointer_Where_It_Is() {
  SDL_Window* window = SDL_GetMouseFocus();
  int root_x = 0, root_y = 0;
  if (!window || !sdl_backend::Query_Pointer(&root_x, &root_y)) return;
  int window_x = 0, window_y = 0;
  SDL_GetWindowPosition(window, &window_x, &window_y);
  SDL_WarpMouseInWindow(window, root_x - window_x, root_y - window_y);
}

// Whole pixels of the program's in this much of the desktop's motion; what
// is left over stays.
int Whole_Program_Pixels(double* moved, double scale) {
  const int pixels = static_cast<int>(std::floor(*moved / scale));
  *moved -= pixels * scale;
  return pixels;
}

}  // namespace

namespace sdl_backend {

void Hold_Relative_Pointer(bool hidden) {
  if ((SDL_GetRelativeMouseMode() == SDL_TRUE) == hidden) return;
  if (!hidden) Leave_Pointer_Where_It_Is();
  // Relative mode hides the cursor, and SDL grabs the pointer for the
  // window while the window has the focus.
  SDL_SetRelativeMouseMode(hidden ? SDL_TRUE : SDL_FALSE);
  Relative_Pointer& pointer = Own_Pointer();
  // Raw motion only while held; SDL's, from the cursor's own motion, else.
  const bool heard = Hear_Raw_Motion(hidden);
  pointer.hears_raw_motion = hidden && heard;
  if (!hidden) return;
  pointer.placed = false;
  Take_Motion();  // motion from before the hold moves nothing
}

BOOL Get_Relative_Pointer(POINT* point) {
  Place_If_Unplaced();
  Relative_Pointer& pointer = Own_Pointer();
  const POINT motion = Take_Motion();
  pointer.moved_x += motion.x;
  pointer.moved_y += motion.y;
  // The motion read moves the pointer's place for good; what is left of
  // it, less than a pixel of the program's, counts with the next.
  const double scale = Pointer_Scale();
  pointer.at.x += Whole_Program_Pixels(&pointer.moved_x, scale);
  pointer.at.y += Whole_Program_Pixels(&pointer.moved_y, scale);
  *point = pointer.at;
  return TRUE;
}

// Motion that has not been read yet counts from the new place: a motion
// that came between reading the cursor and setting it is no less the user's,
// nor is what was left over of a pixel of the program's.
BOOL Set_Relative_Pointer(int x, int y) {
  Relative_Pointer& pointer = Own_Pointer();
  pointer.placed = true;
  pointer.at = {x, y};
  Keep_Real_Pointer_At(pointer.at);
  return TRUE;
}

}  // namespace sdl_backend
