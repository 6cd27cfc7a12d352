// The cursor's visibility and position. Screen coordinates start at the
// primary monitor's corner, as on Windows.
#include "platform/sdl/backend.h"
#include "platform/sdl/x11/x11.h"

int WINAPI ShowCursor(BOOL bShow) {
  const int count = win32_model::Count_Cursor_Display(bShow);
  SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE);
  if (sdl_backend::On_Xwayland()) sdl_backend::Hold_Relative_Pointer(count < 0);
  return count;
}

BOOL WINAPI GetCursorPos(POINT* lpPoint) {
  if (lpPoint && sdl_backend::On_Xwayland())
    return sdl_backend::Get_Relative_Pointer(lpPoint);
  int root_x, root_y;
  if (!lpPoint || !sdl_backend::Query_Pointer(&root_x, &root_y)) return FALSE;
  const sdl_backend::Screen_Rect primary = sdl_backend::Primary_Monitor();
  lpPoint->x = root_x - primary.x;
  lpPoint->y = root_y - primary.y;
  return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y) {
  if (sdl_backend::On_Xwayland())
    return sdl_backend::Set_Relative_Pointer(X, Y);
  // Checked first, as the primary monitor is read through it too.
  if (!sdl_backend::X_Connection()) return FALSE;
  const sdl_backend::Screen_Rect primary = sdl_backend::Primary_Monitor();
  return sdl_backend::Warp_Pointer(primary.x + X, primary.y + Y) ? TRUE : FALSE;
}
