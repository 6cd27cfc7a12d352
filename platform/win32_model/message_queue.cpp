// The message queue, the quit message behind it, and dispatching.
#include "platform/win32_model/model.h"

namespace win32_model {

void Post_Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                  DWORD time) {
  MSG msg = {};
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = time;
  Model().queue.push_back(msg);
}

bool Has_Messages() { return !Model().queue.empty(); }

bool Take_Message(MSG* msg, bool remove) {
  Model_State& model = Model();
  if (!model.queue.empty()) {
    *msg = model.queue.front();
    if (remove) {
      model.queue.pop_front();
      Track_Key_State(*msg);
    }
    return true;
  }
  // As on Windows, the quit message comes once nothing else is waiting.
  if (model.quit_posted) {
    MSG quit = {};
    quit.message = WM_QUIT;
    quit.wParam = static_cast<WPARAM>(model.quit_code);
    *msg = quit;
    if (remove) model.quit_posted = false;
    return true;
  }
  return false;
}

}  // namespace win32_model

BOOL WINAPI TranslateMessage(const MSG*) {
  // The viewer reads no characters, so no character messages are made.
  return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
  if (!lpMsg) return 0;
  return win32_model::Send_Message(lpMsg->hwnd, lpMsg->message, lpMsg->wParam,
                                   lpMsg->lParam);
}

void WINAPI PostQuitMessage(int nExitCode) {
  win32_model::Model().quit_posted = true;
  win32_model::Model().quit_code = nExitCode;
}

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM, LPARAM) {
  if (Msg == WM_CLOSE) DestroyWindow(hWnd);
  return 0;
}
