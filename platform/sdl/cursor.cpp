// The cursor's visibility and position. Screen coordinates start at the
// primary monitor's corner, as on Windows.
#include "platform/sdl/backend.h"
#include "platform/sdl/desktop.h"

int WINAPI ShowCursor(BOOL bShow) {
  const int count = win32_model::Count_Cursor_Display(bShow);
  SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE);
  sdl_backend::The_Desktop().Hold_Pointer(count < 0);
  return count;
}

BOOL WINAPI GetCursorPos(POINT* lpPoint) {
  if (!lpPoint) return FALSE;
  return sdl_backend::The_Desktop().Cursor_Position(lpPoint) ? TRUE : FALSE;
}

BOOL WINAPI SetCursorPos(int X, int Y) {
  return sdl_backend::The_Desktop().Move_Cursor(X, Y) ? TRUE : FALSE;
}
