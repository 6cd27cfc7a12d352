// Windows: made, shown, focused and destroyed, each with its SDL window.
#include <algorithm>

#include "platform/sdl/backend.h"
#include "platform/sdl/desktop.h"

namespace sdl_backend {
namespace {

constexpr DWORD kThickFrame = 0x00040000L;  // WS_THICKFRAME: user-resizable

// A window becomes full-screen here and only here: a pop-up (borderless)
// window made while a changed display mode is in force covers the primary
// monitor at that mode, as a Win32 program expects after
// ChangeDisplaySettingsA. A pop-up made at the desktop's own mode, or any
// framed window, stays a window.
bool Covers_Monitor(Uint32 flags, const SDL_DisplayMode* mode) {
  return (flags & SDL_WINDOW_BORDERLESS) && mode;
}

// SDL_WINDOW_OPENGL comes with the pixel format.
Uint32 Sdl_Flags_For(DWORD style) {
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (style & WS_POPUP) flags |= SDL_WINDOW_BORDERLESS;
  if (style & kThickFrame) flags |= SDL_WINDOW_RESIZABLE;
  return flags;
}

// Queues a WM_SIZE when the shown window's size is not the one asked for,
// on any X server: a window manager, a full-screen mode or a compositor may
// each have given it another.
void Report_Size_After_Showing(HWND window) {
  int width = 0, height = 0;
  SDL_GetWindowSize(window->sdl_window, &width, &height);
  if (width == Desktop_Pixels(window->width, window->scale) &&
      height == Desktop_Pixels(window->height, window->scale))
    return;
  // The program sets up its drawing for the size it asked for after showing
  // the window; a WM_SIZE in the queue then brings the size it has.
  SDL_Event event = {};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  event.window.windowID = SDL_GetWindowID(window->sdl_window);
  event.window.data1 = width;
  event.window.data2 = height;
  SDL_PushEvent(&event);
}

// The scale a window is shown at: the desktop's, but for a full-screen
// window at a changed mode, whose pixels are the program's.
double Scale_For(Uint32 flags, const SDL_DisplayMode* mode) {
  return Covers_Monitor(flags, mode) ? 1 : The_Desktop().Scale();
}

// An SDL window for the window as it is now, hidden, with the current GL
// attributes; null, with the refusal reported, where SDL makes none.
SDL_Window* New_Sdl_Window(HWND window, const char* win32_call) {
  Desktop& desktop = The_Desktop();
  const SDL_DisplayMode* mode = Fullscreen_Mode();
  window->fullscreen = Covers_Monitor(window->sdl_flags, mode);
  window->scale = Scale_For(window->sdl_flags, mode);
  // Where SDL's full-screen window takes the mode it does so here;
  // elsewhere the mode is in force already, and the window covers the
  // monitor at its size.
  const bool sdl_fullscreen =
      window->fullscreen && desktop.Mode_Comes_With_Fullscreen_Window();
  const Uint32 flags =
      window->sdl_flags | (sdl_fullscreen ? SDL_WINDOW_FULLSCREEN : 0);
  if (flags & SDL_WINDOW_OPENGL) desktop.Keep_Gl_Library_Loaded();
  // Positions are the primary monitor's, as on Windows; a full-screen window
  // fills the monitor it is placed on, which is so the primary one.
  const Screen_Rect primary = desktop.Primary_Monitor();
  const double scale = window->scale;
  SDL_Window* made = SDL_CreateWindow(
      window->title.c_str(), primary.x + Desktop_Pixels(window->x, scale),
      primary.y + Desktop_Pixels(window->y, scale),
      Desktop_Pixels(window->width, scale),
      Desktop_Pixels(window->height, scale), flags);
  if (!made) {
    Report_Refusal(win32_call, "SDL_CreateWindow", SDL_GetError());
    return nullptr;
  }
  if (sdl_fullscreen && SDL_SetWindowDisplayMode(made, mode) != 0)
    Report_Refusal(win32_call, "SDL_SetWindowDisplayMode", SDL_GetError());
  return made;
}

void Tell_Desktop_Window_Made(HWND window) {
  const WNDCLASSA* window_class = win32_model::Find_Class(window->class_name);
  The_Desktop().Window_Made(
      window, window_class && window_class->hIcon == App_Icon_Handle());
}

}  // namespace

bool Make_Sdl_Window(HWND window, const char* win32_call) {
  if (window->sdl_window) The_Desktop().Destroy_Sdl_Window(window->sdl_window);
  window->sdl_window = New_Sdl_Window(window, win32_call);
  if (!window->sdl_window) return false;
  Tell_Desktop_Window_Made(window);
  return true;
}

bool Remake_Sdl_Window(HWND window, const char* win32_call) {
  SDL_Window* old = window->sdl_window;
  SDL_Window* made = New_Sdl_Window(window, win32_call);
  if (!made) return false;
  // The context current on the old window goes on on the new one, which
  // has the same GL attributes. Taken first: destroying the window it is
  // current on would leave no context current.
  SDL_GLContext context = old && SDL_GL_GetCurrentWindow() == old
                              ? SDL_GL_GetCurrentContext()
                              : nullptr;
  window->sdl_window = made;
  Tell_Desktop_Window_Made(window);
  if (context && SDL_GL_MakeCurrent(made, context) != 0)
    Report_Refusal(win32_call, "SDL_GL_MakeCurrent", SDL_GetError());
  if (!old) return true;
  // Shown before the old one goes, so that nothing shows between them.
  if (SDL_GetWindowFlags(old) & SDL_WINDOW_SHOWN) SDL_ShowWindow(made);
  The_Desktop().Destroy_Sdl_Window(old);
  return true;
}

bool Ensure_Sdl_Window(HWND window, const char* win32_call) {
  return window->sdl_window || Make_Sdl_Window(window, win32_call);
}

HICON App_Icon_Handle() {
  static char token;
  return reinterpret_cast<HICON>(&token);
}

}  // namespace sdl_backend

using namespace sdl_backend;

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR lpIconName) {
  // X has no system-wide icons such as Windows' own logo: the program's
  // windows show the application's icon, whichever one is asked for.
  return lpIconName ? App_Icon_Handle() : nullptr;
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR lpClassName, LPCSTR lpWindowName,
                            DWORD dwStyle, int X, int Y, int nWidth,
                            int nHeight, HWND, HMENU, HINSTANCE, void*) {
  if (!win32_model::Class_For_New_Window(lpClassName, nWidth, nHeight))
    return nullptr;

  HWND window = new HWND__;
  window->title = lpWindowName ? lpWindowName : "";
  window->x = X;
  window->y = Y;
  window->sdl_flags = Sdl_Flags_For(dwStyle);
  // As on Windows, no larger than the desktop (and the GL) allows, at the
  // scale the window will be shown at.
  const Client_Size largest = The_Desktop().Largest_Client_Size();
  const double scale = Scale_For(window->sdl_flags, Fullscreen_Mode());
  window->width = largest.width > 0
                      ? std::min(nWidth, Program_Pixels(largest.width, scale))
                      : nWidth;
  window->height =
      largest.height > 0
          ? std::min(nHeight, Program_Pixels(largest.height, scale))
          : nHeight;
  win32_model::Add_Window(window, lpClassName);

  // The client area is the size asked for, within that limit: the window
  // manager's frame goes outside it.
  Send_Message(window, WM_SIZE, 0,
               Size_Parameter(window->width, window->height));
  return window;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
  return win32_model::Destroy_Window(hWnd, [](HWND window) {
    if (window->sdl_window)
      The_Desktop().Destroy_Sdl_Window(window->sdl_window);
    delete window;
  });
}

BOOL WINAPI ShowWindow(HWND hWnd, int) {
  if (!Find_Window(hWnd) || !Ensure_Sdl_Window(hWnd, "ShowWindow"))
    return FALSE;
  const bool was_visible =
      (SDL_GetWindowFlags(hWnd->sdl_window) & SDL_WINDOW_SHOWN) != 0;
  SDL_ShowWindow(hWnd->sdl_window);
  The_Desktop().Window_Shown(hWnd);
  Report_Size_After_Showing(hWnd);
  Activate_Now(hWnd);
  return was_visible ? TRUE : FALSE;
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
  if (!Find_Window(hWnd) || !Ensure_Sdl_Window(hWnd, "SetForegroundWindow"))
    return FALSE;
  SDL_RaiseWindow(hWnd->sdl_window);
  Activate_Now(hWnd);
  return TRUE;
}

HWND WINAPI SetFocus(HWND hWnd) {
  if (!Find_Window(hWnd) || !Ensure_Sdl_Window(hWnd, "SetFocus"))
    return nullptr;
  SDL_Window* focused = SDL_GetKeyboardFocus();
  const HWND previous =
      focused ? Find_Window_By_Sdl_Id(SDL_GetWindowID(focused)) : nullptr;
  The_Desktop().Ask_For_Focus(hWnd);
  Activate_Now(hWnd);
  return previous;
}
