// Window classes, and the windows alive now.
#include <algorithm>

#include "platform/win32_model/model.h"

namespace win32_model {
namespace {

constexpr UINT kDestroyMessage = 0x0002;  // WM_DESTROY

std::map<std::string, WNDCLASSA>& Classes() { return Model().classes; }

}  // namespace

// A linear search of the live windows; a handle already erased by Destroy_Window gives null.
Window* Registered(HWND handle) {
  for (Window* window : Model().windows)
    if (window->handle == handle) return window;
  return nullptr;
}

const WNDCLASSA* Find_Class(const std::string& name) {
  const auto found = Classes().find(name);
  return found == Classes().end() ? nullptr : &found->second;
}

// Returns the handle itself when alive, so callers can test the result as a pointer.
HWND Find_Window(HWND handle) {
  return handle && Registered(handle) ? handle : nullptr;
}

// The last entry is the newest because Add_Window appends, and the erase in Destroy_Window keeps
// the others in order.
HWND Newest_Window() {
  const auto& windows = Model().windows;
  return windows.empty() ? nullptr : windows.back()->handle;
}

const WNDCLASSA* Class_For_New_Window(LPCSTR class_name, int width,
                                      int height) {
  // A zero or negative size counts as no client area; the class is looked up by its exact text.
  if (!class_name || width <= 0 || height <= 0) return nullptr;
  return Find_Class(class_name);
}

void Add_Window(Window* window, const std::string& class_name) {
  const WNDCLASSA* window_class = Find_Class(class_name);
  // The procedure is copied at creation, and UnregisterClassA refuses while this window lives.
  window->procedure = window_class ? window_class->lpfnWndProc : nullptr;
  window->class_name = class_name;
  // Made here and deleted in Destroy_Window; Is_Live_Device_Context relies on it being found only
  // among live windows.
  window->device_context = new HDC__{window->handle, false};
  Model().windows.push_back(window);
}

BOOL Destroy_Window(HWND handle, void (*release)(HWND)) {
  Window* window = Registered(handle);
  // being_destroyed stops re-entry: a WM_DESTROY handler that destroys its own window gets FALSE.
  if (!window || window->being_destroyed) return FALSE;
  window->being_destroyed = true;
  // Both messages are sent while the window is still registered, because Send_Message finds
  // procedures only through the registry; it is erased only afterwards, so release never frees a
  // window the list still holds.
  Deactivate_Now(handle);
  Send_Message(handle, kDestroyMessage, 0, 0);
  auto& windows = Model().windows;
  windows.erase(std::remove(windows.begin(), windows.end(), window),
                windows.end());
  // Freed before release, while the window it hangs from is still valid.
  delete window->device_context;
  window->device_context = nullptr;
  release(handle);
  return TRUE;
}

LRESULT Send_Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const Window* registered = Registered(window);
  // Unknown handles and windows without a procedure get 0.
  if (!registered || !registered->procedure) return 0;
  return registered->procedure(window, message, wParam, lParam);
}

}  // namespace win32_model

using win32_model::Classes;

HMODULE WINAPI GetModuleHandleA(LPCSTR) {
  // The program is one module; any distinct non-null value will do.
  static char module;
  return reinterpret_cast<HMODULE>(&module);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR lpCursorName) {
  // The name pointer itself serves as the handle, so a null name gives a null cursor.
  return reinterpret_cast<HCURSOR>(const_cast<char*>(lpCursorName));
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass) {
  if (!lpWndClass || !lpWndClass->lpszClassName || !lpWndClass->lpfnWndProc)
    return 0;
  const bool added =
      Classes().emplace(lpWndClass->lpszClassName, *lpWndClass).second;
  // The atom is the count of classes after the insert: two new names give 1, then 2. A duplicate
  // name keeps the first class and gives 0.
  return added ? static_cast<ATOM>(Classes().size()) : 0;
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE) {
  if (!lpClassName) return FALSE;
  // As on Windows, a class cannot go while a window of it is alive.
  for (const win32_model::Window* window : win32_model::Model().windows)
    if (window->class_name == lpClassName) return FALSE;
  // erase returns 0 or 1, the number of classes removed.
  return Classes().erase(lpClassName) ? TRUE : FALSE;
}

// The rectangle is left as it was: the client size is the window size.
BOOL WINAPI AdjustWindowRectEx(RECT* lpRect, DWORD, BOOL, DWORD) {
  // The platform draws any frame outside the client area.
  return lpRect ? TRUE : FALSE;
}
