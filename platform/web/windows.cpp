// Windows: the page's one canvas stands for the newest.
#include "platform/web/web.h"

namespace {

// A window gains the focus as it is shown only where the page has it to
// give: the browser hands the pointer over on a click alone.
void Activate_If_Page_Has_Focus(HWND window) {
  if (web_backend::Page_Has_Focus()) win32_model::Activate_Now(window);
}

}  // namespace

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR lpIconName) {
  // The page's own icon stands for any icon asked for.
  static char token;
  return lpIconName ? reinterpret_cast<HICON>(&token) : nullptr;
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR lpClassName, LPCSTR lpWindowName,
                            DWORD, int, int, int nWidth, int nHeight, HWND,
                            HMENU, HINSTANCE, void*) {
  if (!win32_model::Class_For_New_Window(lpClassName, nWidth, nHeight))
    return nullptr;
  HWND window = new HWND__;
  window->width = nWidth;
  window->height = nHeight;
  win32_model::Add_Window(window, lpClassName);
  // The canvas shows the newest window; full screen is the page's, made by
  // ChangeDisplaySettingsA.
  quarnel_set_canvas(lpWindowName ? lpWindowName : "", nWidth, nHeight);
  win32_model::Send_Message(window, WM_SIZE, 0, MAKELPARAM(nWidth, nHeight));
  return window;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
  return win32_model::Destroy_Window(hWnd, [](HWND window) { delete window; });
}

BOOL WINAPI ShowWindow(HWND hWnd, int) {
  if (!win32_model::Find_Window(hWnd)) return FALSE;
  Activate_If_Page_Has_Focus(hWnd);
  return FALSE;  // the canvas was not showing a window before
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
  if (!win32_model::Find_Window(hWnd)) return FALSE;
  Activate_If_Page_Has_Focus(hWnd);
  return TRUE;
}

HWND WINAPI SetFocus(HWND hWnd) {
  if (!win32_model::Find_Window(hWnd)) return nullptr;
  HWND previous = nullptr;
  for (const win32_model::Window* window : win32_model::Model().windows)
    if (window->activation.focused) previous = window->handle;
  Activate_If_Page_Has_Focus(hWnd);
  return previous;
}
