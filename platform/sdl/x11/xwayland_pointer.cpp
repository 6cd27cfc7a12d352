// The cursor on XWayland (the X server of Wayland desktops), which honours a
// warp only when its target lies inside the focused window and the cursor
// there is hidden; otherwise the compositor's next motion brings the old
// position back. There the backend keeps a cursor of its own
// (../own_cursor.h), moved by the mouse's raw motion, heard on the
// backend's own connection (raw_motion.cpp), or by SDL's relative motion
// where the server has no raw motion to give.
#include "platform/sdl/own_cursor.h"
#include "platform/sdl/x11/x11.h"

namespace sdl_backend {
namespace {

class Xwayland_Pointer : public Pointer_Source {
 public:
  bool Hear_Raw_Motion(bool on) override {
    return sdl_backend::Hear_Raw_Motion(on);
  }
  POINT Take_Raw_Motion() override { return sdl_backend::Take_Raw_Motion(); }

  // XWayland honours the warp there, the cursor being hidden, and when the
  // hold ends the compositor shows the arrow where X last had the pointer:
  // so the arrow comes back where the program left it, at its window's
  // centre for mouse look, as on Windows, and not at the window's edge,
  // where XWayland would have stopped an unwarped pointer. Not SDL's warp,
  // which in its relative mode moves only SDL's idea of the pointer.
  void Put_Real_Pointer(SDL_Window* window, int x, int y) override {
    Warp_Pointer_In(window, x, y);
  }

  // When its relative mode ends, SDL warps the pointer to where it last saw
  // it in the focused window, and Xwayland 24 honours that warp while the
  // cursor is still hidden: the arrow would come back at the window's
  // corner, where SDL's relative mode left its idea of the pointer. SDL is
  // told where the pointer is, and leaves it there. Where the pointer lies
  // in the window is asked of the server: SDL's idea of the window's place
  // can be stale (weston places a window without SDL hearing of it).
  void Hold_Ending() override {
    SDL_Window* window = SDL_GetMouseFocus();
    int x = 0, y = 0;
    if (!window || !Query_Pointer_In(window, &x, &y)) return;
    SDL_WarpMouseInWindow(window, x, y);
  }
};

Xwayland_Pointer& The_Pointer() {
  static Xwayland_Pointer pointer;
  return pointer;
}

}  // namespace

void Hold_Relative_Pointer(bool hidden) {
  Hold_Own_Cursor(hidden, The_Pointer());
}

BOOL Get_Relative_Pointer(POINT* point) {
  return Own_Cursor_Position(point, The_Pointer());
}

BOOL Set_Relative_Pointer(int x, int y) {
  return Set_Own_Cursor(x, y, The_Pointer());
}

}  // namespace sdl_backend
