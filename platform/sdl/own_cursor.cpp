#include "platform/sdl/own_cursor.h"

#include <cmath>

namespace sdl_backend {
namespace {

Relative_Pointer& Own_Pointer() { return State().relative_pointer; }

// Motion since it was last asked.
POINT Take_Motion(Pointer_Source& source) {
  if (Own_Pointer().hears_raw_motion) return source.Take_Raw_Motion();
  int x = 0, y = 0;
  SDL_GetRelativeMouseState(&x, &y);
  POINT motion;
  motion.x = x;
  motion.y = y;
  return motion;
}

// The pointer has no place on the screen of its own: it starts at the centre
// of the newest window as that window was asked for, the way SDL centres
// the pointer when its relative mode begins, so that where the compositor
// puts the window changes nothing.
void Place_If_Unplaced(Pointer_Source& source) {
  Relative_Pointer& pointer = Own_Pointer();
  if (pointer.placed) return;
  const auto& windows = Windows();
  if (windows.empty()) return;
  const HWND window = windows.back();
  pointer.at = {window->x + window->width / 2, window->y + window->height / 2};
  pointer.moved_x = pointer.moved_y = 0;
  Take_Motion(source);  // motion from before it was placed moves nothing
  pointer.placed = true;
}

// The window the pointer is held to: the newest, where it was placed.
HWND Holding_Window() {
  const auto& windows = Windows();
  return windows.empty() ? nullptr : windows.back();
}

// The desktop's pixels per pixel of the program's, where the pointer is.
double Pointer_Scale() {
  const HWND window = Holding_Window();
  return window ? window->scale : 1;
}

// Puts the real pointer where the program set its own, inside the held
// window, where the desktop honours that.
void Keep_Real_Pointer_At(POINT at, Pointer_Source& source) {
  const HWND window = Holding_Window();
  if (!window || !window->sdl_window || SDL_GetRelativeMouseMode() != SDL_TRUE)
    return;
  if (SDL_GetKeyboardFocus() != window->sdl_window) return;
  source.Put_Real_Pointer(
      window->sdl_window,
      static_cast<int>(std::lround((at.x - window->x) * window->scale)),
      static_cast<int>(std::lround((at.y - window->y) * window->scale)));
}

// Whole pixels of the program's in this much of the desktop's motion; what
// is left over stays.
int Whole_Program_Pixels(double* moved, double scale) {
  const int pixels = static_cast<int>(std::floor(*moved / scale));
  *moved -= pixels * scale;
  return pixels;
}

}  // namespace

void Hold_Own_Cursor(bool hidden, Pointer_Source& source) {
  if ((SDL_GetRelativeMouseMode() == SDL_TRUE) == hidden) return;
  if (!hidden) source.Hold_Ending();
  // Relative mode hides the cursor, and SDL grabs the pointer for the
  // window while the window has the focus.
  SDL_SetRelativeMouseMode(hidden ? SDL_TRUE : SDL_FALSE);
  Relative_Pointer& pointer = Own_Pointer();
  // Raw motion only while held; SDL's, from the cursor's own motion, else.
  const bool heard = source.Hear_Raw_Motion(hidden);
  pointer.hears_raw_motion = hidden && heard;
  if (!hidden) return;
  pointer.placed = false;
  Take_Motion(source);  // motion from before the hold moves nothing
}

BOOL Own_Cursor_Position(POINT* point, Pointer_Source& source) {
  Place_If_Unplaced(source);
  Relative_Pointer& pointer = Own_Pointer();
  const POINT motion = Take_Motion(source);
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
BOOL Set_Own_Cursor(int x, int y, Pointer_Source& source) {
  Relative_Pointer& pointer = Own_Pointer();
  pointer.placed = true;
  pointer.at = {x, y};
  Keep_Real_Pointer_At(pointer.at, source);
  return TRUE;
}

}  // namespace sdl_backend
