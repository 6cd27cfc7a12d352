#include <cstdlib>

#include "app/viewer_frame.h"
#include "app/viewer_window.h"
#include "platform/platform.h"
#include "window/gl_window.h"
#include "window/window_procedure.h"

namespace {

using viewer_window::kBits;
using viewer_window::kHeight;
using viewer_window::kTitle;
using viewer_window::kWidth;

// When no window could be made the viewer did not run: say so to whoever
// started it, after the message box has told the user why.
constexpr int kExitNoWindow = EXIT_FAILURE;

bool User_Wants_Fullscreen() {
  return MessageBoxA(nullptr,
                     "Would You Like To Run In Fullscreen Mode?\n"
                     "  This Program Is Written By Dobrisk.\n",
                     "Start FullScreen?", MB_YESNO | MB_ICONQUESTION) != IDNO;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  MSG msg;
  bool done = FALSE;
  int exit_code = 0;

  if (!User_Wants_Fullscreen()) {
    fullscreen = FALSE;
    ShowCursor(FALSE);
  }

  if (!CreateGLWindow(kTitle, kWidth, kHeight, kBits, fullscreen))
    return kExitNoWindow;

  while (!done) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        done = TRUE;
        exit_code = static_cast<int>(msg.wParam);
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else if (!Produce_Frame()) {
      done = TRUE;
    }

    // F1 switches between windowed and full-screen with a new window. It is
    // looked at after every pass, not only after frames: a quick tap's
    // release may already be queued behind its press, and would clear the
    // press before the next frame.
    if (keys[VK_F1]) {
      keys[VK_F1] = FALSE;
      KillGLWindow();
      fullscreen = !fullscreen;
      if (!CreateGLWindow(kTitle, kWidth, kHeight, kBits, fullscreen))
        return kExitNoWindow;
    }
  }

  KillGLWindow();
  return exit_code;
}
