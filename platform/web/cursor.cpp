// The cursor. A page can neither see nor move the pointer on the screen:
// while the canvas holds the pointer, the cursor is the backend's own, the
// last position set plus the mouse's motion since, so that the view turns
// by the same pixels of motion as on the desktop.
#include "platform/web/web.h"

namespace {

POINT set_at = {0, 0};
POINT moved = {0, 0};

void Gather_Motion() {
  int x = 0, y = 0;
  quarnel_take_motion(&x, &y);
  moved.x += x;
  moved.y += y;
}

}  // namespace

int WINAPI ShowCursor(BOOL bShow) {
  const int count = win32_model::Count_Cursor_Display(bShow);
  quarnel_show_cursor(count >= 0);
  return count;
}

BOOL WINAPI GetCursorPos(POINT* lpPoint) {
  if (!lpPoint) return FALSE;
  Gather_Motion();
  lpPoint->x = set_at.x + moved.x;
  lpPoint->y = set_at.y + moved.y;
  return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y) {
  // Motion not yet read counts from the new place.
  int x = 0, y = 0;
  quarnel_take_motion(&x, &y);
  set_at = {X, Y};
  moved = {x, y};
  return TRUE;
}
