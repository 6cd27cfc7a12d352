// The backend's own cursor, where the desktop will not let a program move
// the pointer (XWayland honours few warps, and Wayland itself none): it
// stands where the last SetCursorPos put it, moved by the mouse's motion
// since. While held, the pointer is in SDL's relative mode, which hides
// the cursor and asks the compositor to keep the pointer to the window.
#pragma once

#include <SDL.h>

#include "platform/sdl/backend.h"

namespace sdl_backend {

// What a desktop adds to SDL's relative mode. As it comes: SDL's relative
// motion, and no real pointer moved.
class Pointer_Source {
 public:
  virtual ~Pointer_Source() = default;
  // Motion heard apart from SDL while the pointer is held (on or off);
  // false where the desktop has none to give.
  virtual bool Hear_Raw_Motion(bool /*on*/) { return false; }
  // That motion since it was last asked.
  virtual POINT Take_Raw_Motion() { return {0, 0}; }
  // Puts the real pointer at this place of the focused, held window, in the
  // desktop's pixels from its top-left corner, where the desktop honours it.
  virtual void Put_Real_Pointer(SDL_Window* /*window*/, int /*x*/, int /*y*/) {}
  // Just before SDL's relative mode ends.
  virtual void Hold_Ending() {}
};

void Hold_Own_Cursor(bool hidden, Pointer_Source& source);
BOOL Own_Cursor_Position(POINT* point, Pointer_Source& source);
BOOL Set_Own_Cursor(int x, int y, Pointer_Source& source);

}  // namespace sdl_backend
