/*
 * Stands in for the Win32 and WGL calls the viewer makes, all sharing the one Platform that
 * platform() returns. Most calls append their text to the call log first and then consult Fails,
 * so a call made to fail is still recorded. Calls that change the window drive the registered
 * window procedure the way Windows would: WM_SIZE inside creation, and WM_ACTIVATE on showing and
 * on destroying an active window. Messages reach the procedure by a PeekMessageA that drains the
 * scripted queue and then a posted quit, followed by DispatchMessageA. Reset must run before each
 * test or input so that neither the platform nor the viewer's globals carry over.
 */
#include "tests/fake/fake_platform.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "camera/camera.h"
#include "window/gl_window.h"
#include "window/pointer_hold.h"
#include "window/window_procedure.h"

namespace fake {
namespace {

// Built during static initialisation, so platform() is usable even before the first Reset.
std::unique_ptr<Platform> the_platform = std::make_unique<Platform>();

// Turns a made-up integer into an opaque handle type; the values only need to be non-null and
// distinct, because nothing dereferences them.
template <typename Handle>
Handle Fake_Handle(std::uintptr_t value) {
  return reinterpret_cast<Handle>(value);
}

// Only GetModuleHandleA uses it, and that exists only off Windows.
[[maybe_unused]] const HINSTANCE kInstance = Fake_Handle<HINSTANCE>(0x1000);
const HWND kWindow = Fake_Handle<HWND>(0x2000);
const HDC kDeviceContext = Fake_Handle<HDC>(0x3000);
const HGLRC kRenderingContext = Fake_Handle<HGLRC>(0x4000);

}  // namespace

Platform& platform() { return *the_platform; }

void Reset() {
  // Replacing the whole object drops the log, the queue, failing calls and on_swap together, so no
  // scripting survives into the next run.
  the_platform = std::make_unique<Platform>();
  hInstance = nullptr;
  hWnd = nullptr;
  hDC = nullptr;
  hRC = nullptr;
  fullscreen = TRUE;
  active = TRUE;
  focused = FALSE;
  pointer_hold = Pointer_Hold();
  // Clears every entry of the viewer's key table.
  std::memset(keys, 0, sizeof keys);
  objCamera.Position_Camera(0, 0, 0, 0, 0, 0, 0, 0, 0);
}

std::vector<std::string> Calls_Starting_With(
    const std::vector<std::string>& prefixes) {
  std::vector<std::string> matching;
  // A call appears at most once and in log order; the break stops a call that matches two
  // prefixes, such as "ShowCursor(TRUE)" against {"Show","ShowCursor"}, from being added twice.
  for (const std::string& call : platform().calls)
    for (const std::string& prefix : prefixes)
      if (call.compare(0, prefix.size(), prefix) == 0) {
        matching.push_back(call);
        break;
      }
  return matching;
}

LRESULT Call_Window_Procedure(UINT message, WPARAM wParam, LPARAM lParam) {
  Platform& p = platform();
  // With no registered class or no window the message is dropped and 0 returned, e.g. anything
  // dispatched after DestroyWindow.
  if (!p.class_registered || !p.window) return 0;
  return p.window_class.lpfnWndProc(p.window, message, wParam, lParam);
}

MSG Message(UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg = {};
  msg.hwnd = platform().window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  return msg;
}

}  // namespace fake

using fake::Call_Window_Procedure;
using fake::platform;

namespace {
// Lower-case hex without padding, so WM_SIZE logs as "0x5".
std::string Hex(unsigned long value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", value);
  return text;
}
}  // namespace

// Input

SHORT WINAPI GetKeyState(int nVirtKey) {
  // Windows sign-extends the key's state byte: a held key reads 0xFF80.
  return platform().held_keys.count(nVirtKey) ? static_cast<SHORT>(0xFF80) : 0;
}

BOOL WINAPI GetCursorPos(POINT* lpPoint) {
  platform().Log("GetCursorPos");
  // On failure *lpPoint is left untouched.
  if (platform().Fails("GetCursorPos")) return FALSE;
  *lpPoint = platform().cursor;
  return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y) {
  platform().Log("SetCursorPos(" + std::to_string(X) + "," + std::to_string(Y) +
                 ")");
  if (platform().Fails("SetCursorPos")) return FALSE;
  platform().cursor = {X, Y};
  return TRUE;
}

int WINAPI ShowCursor(BOOL bShow) {
  platform().Log(std::string("ShowCursor(") + (bShow ? "TRUE" : "FALSE") + ")");
  // Returns the counter after the change, as ShowCursor does: from 0, ShowCursor(FALSE) yields -1.
  return platform().cursor_display_count += bShow ? 1 : -1;
}

// Messages

BOOL WINAPI PeekMessageA(MSG* lpMsg, HWND, UINT, UINT, UINT) {
  fake::Platform& p = platform();
  // The filter arguments and the remove flag are ignored, and every successful peek removes.
  // Queued messages come before a posted quit, even one posted earlier.
  if (!p.queue.empty()) {
    *lpMsg = p.queue.front();
    p.queue.pop_front();
    return TRUE;
  }
  if (p.quit_posted) {
    // Cleared so that WM_QUIT is delivered exactly once per PostQuitMessage.
    p.quit_posted = false;
    *lpMsg = fake::Message(WM_QUIT, static_cast<WPARAM>(p.quit_code));
    return TRUE;
  }
  return FALSE;
}

BOOL WINAPI TranslateMessage(const MSG*) { return FALSE; }

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
  platform().Log("DispatchMessageA(" + Hex(lpMsg->message) + ")");
  return Call_Window_Procedure(lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

void WINAPI PostQuitMessage(int nExitCode) {
  platform().Log("PostQuitMessage(" + std::to_string(nExitCode) + ")");
  platform().quit_posted = true;
  platform().quit_code = nExitCode;
}

LRESULT WINAPI DefWindowProcA(HWND, UINT Msg, WPARAM wParam, LPARAM) {
  platform().Log("DefWindowProcA(" + Hex(Msg) + "," + Hex(wParam) + ")");
  // A distinctive value lets tests tell that the window procedure passed a message on rather than
  // handling it.
  return fake::kDefaultHandlerResult;
}

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  fake::Platform& p = platform();
  // Both caption and text are concatenated, so neither may be null.
  p.Log(std::string("MessageBoxA(") + (hWnd ? "owned" : "NULL") + "," +
        lpCaption + "," + lpText + "," + Hex(uType) + ")");
  // Scripted answers are used in order. Once they run out, a type with the MB_YESNO bit answers
  // IDYES and any other answers IDOK.
  if (!p.message_box_answers.empty()) {
    const int answer = p.message_box_answers.front();
    p.message_box_answers.pop_front();
    return answer;
  }
  return (uType & MB_YESNO) ? IDYES : IDOK;
}

// Window class and window

#ifndef _WIN32
// On Windows the C runtime itself calls the real one, so it stays.
HMODULE WINAPI GetModuleHandleA(LPCSTR) { return fake::kInstance; }
#endif

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR lpIconName) {
  // The resource name itself becomes the handle, so a predefined icon id comes back unchanged.
  return reinterpret_cast<HICON>(const_cast<char*>(lpIconName));
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR lpCursorName) {
  return reinterpret_cast<HCURSOR>(const_cast<char*>(lpCursorName));
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass) {
  fake::Platform& p = platform();
  p.Log(std::string("RegisterClassA(") + lpWndClass->lpszClassName + ")");
  // A second registration fails while one is held, as does any registration made to fail.
  if (p.Fails("RegisterClassA") || p.class_registered) return 0;
  p.window_class = *lpWndClass;
  p.class_registered = true;
  return 1;
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE) {
  fake::Platform& p = platform();
  p.Log(std::string("UnregisterClassA(") + lpClassName + ")");
  if (p.Fails("UnregisterClassA") || !p.class_registered) return FALSE;
  p.class_registered = false;
  return TRUE;
}

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* lpDevMode, DWORD dwFlags) {
  fake::Platform& p = platform();
  // A null mode means back to the desktop's mode, which always succeeds.
  if (!lpDevMode) {
    p.Log("ChangeDisplaySettingsA(NULL," + std::to_string(dwFlags) + ")");
    p.display_mode_changed = false;
    return DISP_CHANGE_SUCCESSFUL;
  }
  p.Log("ChangeDisplaySettingsA(" + std::to_string(lpDevMode->dmPelsWidth) +
        "x" + std::to_string(lpDevMode->dmPelsHeight) + "x" +
        std::to_string(lpDevMode->dmBitsPerPel) + "," +
        Hex(lpDevMode->dmFields) + "," + std::to_string(lpDevMode->dmSize) +
        "," + std::to_string(dwFlags) + ")");
  // Only width, height and depth must match an entry; dmFields and the flags are just logged. With
  // the default list, 800x600x16 gives DISP_CHANGE_BADMODE and leaves display_mode_changed as it
  // was. An empty list refuses every mode.
  for (const fake::Display_Mode& mode : p.display_modes)
    if (static_cast<DWORD>(mode.width) == lpDevMode->dmPelsWidth &&
        static_cast<DWORD>(mode.height) == lpDevMode->dmPelsHeight &&
        static_cast<DWORD>(mode.bits) == lpDevMode->dmBitsPerPel) {
      p.display_mode_changed = true;
      return DISP_CHANGE_SUCCESSFUL;
    }
  return DISP_CHANGE_BADMODE;
}

// The rectangle is left as given, so the window is created at the client size requested.
BOOL WINAPI AdjustWindowRectEx(RECT*, DWORD, BOOL, DWORD) { return TRUE; }

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName,
                            LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND, HMENU, HINSTANCE,
                            void*) {
  fake::Platform& p = platform();
  p.Log("CreateWindowExA");
  if (p.Fails("CreateWindowExA")) return nullptr;
  p.created_windows.push_back(
      {dwExStyle, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight});
  // The window must be set before WM_SIZE, or Call_Window_Procedure would drop it. MAKELPARAM
  // keeps 16 bits of each size: 640x480 becomes 0x01E00280.
  p.window = fake::kWindow;
  // As on Windows, the new window is sized before CreateWindowExA returns.
  Call_Window_Procedure(WM_SIZE, 0, MAKELPARAM(nWidth, nHeight));
  return p.window;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
  fake::Platform& p = platform();
  p.Log("DestroyWindow");
  // Only the fake's current window can be destroyed; on failure the window and its activation
  // remain.
  if (p.Fails("DestroyWindow") || hWnd != p.window) return FALSE;
  // As on Windows, the active window is deactivated before it goes.
  if (p.window_active) Call_Window_Procedure(WM_ACTIVATE, WA_INACTIVE, 0);
  p.window_active = false;
  p.window = nullptr;
  return TRUE;
}

BOOL WINAPI ShowWindow(HWND, int nCmdShow) {
  platform().Log("ShowWindow(" + std::to_string(nCmdShow) + ")");
  // Showing activates the window, which takes the keyboard focus.
  platform().window_active = true;
  // Sent even when no window exists, in which case Call_Window_Procedure drops it. FALSE reports
  // the window as previously hidden.
  Call_Window_Procedure(WM_ACTIVATE, WA_ACTIVE, 0);
  return FALSE;
}

BOOL WINAPI SetForegroundWindow(HWND) {
  platform().Log("SetForegroundWindow");
  return TRUE;
}

HWND WINAPI SetFocus(HWND hWnd) {
  platform().Log("SetFocus");
  return hWnd;
}

// Device context, pixel format and GL context

HDC WINAPI GetDC(HWND) {
  platform().Log("GetDC");
  return platform().Fails("GetDC") ? nullptr : fake::kDeviceContext;
}

int WINAPI ReleaseDC(HWND, HDC) {
  platform().Log("ReleaseDC");
  return platform().Fails("ReleaseDC") ? 0 : 1;
}

int WINAPI ChoosePixelFormat(HDC, const PIXELFORMATDESCRIPTOR* ppfd) {
  platform().Log("ChoosePixelFormat");
  // The descriptor is recorded even when the call fails; any nonzero index means success.
  platform().pixel_format_requests.push_back(*ppfd);
  return platform().Fails("ChoosePixelFormat") ? 0 : 7;
}

BOOL WINAPI SetPixelFormat(HDC, int format, const PIXELFORMATDESCRIPTOR*) {
  platform().Log("SetPixelFormat(" + std::to_string(format) + ")");
  return platform().Fails("SetPixelFormat") ? FALSE : TRUE;
}

HGLRC WINAPI wglCreateContext(HDC) {
  platform().Log("wglCreateContext");
  return platform().Fails("wglCreateContext") ? nullptr
                                              : fake::kRenderingContext;
}

BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC hglrc) {
  platform().Log(std::string("wglMakeCurrent(") +
                 (hdc && hglrc ? "context" : "NULL") + ")");
  return platform().Fails("wglMakeCurrent") ? FALSE : TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC) {
  platform().Log("wglDeleteContext");
  return platform().Fails("wglDeleteContext") ? FALSE : TRUE;
}

BOOL WINAPI SwapBuffers(HDC) {
  fake::Platform& p = platform();
  p.Log("SwapBuffers");
  // Counted before the callback, so the first frame sees 1.
  ++p.swap_count;
  // Whatever the callback queues or posts is returned by the next PeekMessageA of the running
  // loop.
  if (p.on_swap) p.on_swap(p.swap_count);
  return TRUE;
}
