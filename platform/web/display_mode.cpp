// The display mode. A page cannot change the screen's mode: the browser's
// full screen stands for it, with the picture scaled to the screen.
#include "platform/web/web.h"

namespace {

bool mode_in_force = false;

}  // namespace

namespace web_backend {

bool Fullscreen_Mode_In_Force() { return mode_in_force; }

}  // namespace web_backend

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* lpDevMode, DWORD) {
  if (!lpDevMode) {
    mode_in_force = false;
    quarnel_leave_fullscreen();
    return DISP_CHANGE_SUCCESSFUL;
  }
  // Any mode will do, since the picture is scaled; the browser may refuse
  // full screen itself (no user gesture, a frame that does not allow it),
  // which the program hears as a mode the display does not have.
  if (!quarnel_enter_fullscreen()) return DISP_CHANGE_BADMODE;
  mode_in_force = true;
  return DISP_CHANGE_SUCCESSFUL;
}
