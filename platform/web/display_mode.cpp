// The display mode. A page cannot change the screen's mode: the browser's
// full screen stands for it, with the picture scaled to the screen.
#include "platform/web/web.h"

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* lpDevMode, DWORD) {
  if (!lpDevMode) {
    quarnel_leave_fullscreen();
    return DISP_CHANGE_SUCCESSFUL;
  }
  // Any mode will do, since the picture is scaled; the browser may refuse
  // full screen itself (no user gesture, a frame that does not allow it),
  // which the program hears as a mode the display does not have.
  return quarnel_enter_fullscreen() ? DISP_CHANGE_SUCCESSFUL
                                    : DISP_CHANGE_BADMODE;
}
