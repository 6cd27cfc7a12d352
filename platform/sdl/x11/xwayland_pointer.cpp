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
  pointer.set_at = {window->x + window->width / 2,
                    window->y + window->height / 2};
  pointer.moved = {0, 0};
  Take_Motion();  // motion from before it was placed moves nothing
  pointer.placed = true;
}

// When its relative mode ends, SDL warps the pointer to where it last saw it
// in the focused window, and Xwayland 24 honours that warp while the cursor
// is still hidden: the arrow would come back at the window's corner, where
// SDL's relative mode left its idea of the pointer. The pointer itself never
// moved during the hold, so SDL is told where it is, and leaves it there.
void Leave_Pointer_Where_It_Is() {
  SDL_Window* window = SDL_GetMouseFocus();
  int root_x = 0, root_y = 0;
  if (!window || !sdl_backend::Query_Pointer(&root_x, &root_y)) return;
  int window_x = 0, window_y = 0;
  SDL_GetWindowPosition(window, &window_x, &window_y);
  SDL_WarpMouseInWindow(window, root_x - window_x, root_y - window_y);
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
  pointer.moved.x += motion.x;
  pointer.moved.y += motion.y;
  point->x = pointer.set_at.x + pointer.moved.x;
  point->y = pointer.set_at.y + pointer.moved.y;
  return TRUE;
}

// Motion that has not been read yet counts from the new place: a motion
// that came between reading the cursor and setting it is no less the user's.
BOOL Set_Relative_Pointer(int x, int y) {
  Relative_Pointer& pointer = Own_Pointer();
  pointer.placed = true;
  pointer.set_at = {x, y};
  pointer.moved = {0, 0};
  return TRUE;
}

}  // namespace sdl_backend
