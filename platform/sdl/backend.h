// Shared state of the Win32 calls that our SDL2 backend provides, over the
// Win32 model that backends share (platform/win32_model/). What it needs of
// the desktop under SDL it asks through desktop.h. Nothing outside platform/
// includes this: the system sees only platform/platform.h. platform/README.md
// lists every call and how each departs from Windows.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32_model/model.h"

// A window as the backend keeps it, beside what the model keeps of it. The
// SDL window behind it is made when it is first needed, which for a GL
// window is when the pixel format is set: X11 fixes a window's visual at
// birth, and making a GL window has SDL load GL and try a context, so a
// window made earlier would be made twice. One that is shown before its
// pixel format is set is made anew then.
struct HWND__ : win32_model::Window {
  HWND__() { handle = this; }
  std::string title;
  // In the program's pixels; the window shows them at its scale.
  int x = 0, y = 0, width = 0, height = 0;
  double scale = 1;  // the desktop's pixels per pixel of the program's
  Uint32 sdl_flags = 0;
  SDL_Window* sdl_window = nullptr;
  // Made while a changed mode was in force, to cover the primary monitor.
  bool fullscreen = false;
  bool shown_under_window_manager = false;
  // The keyboard focus was asked for while X would not yet give it: the
  // window was not viewable (x11/x_window.cpp).
  bool focus_wanted = false;
  // Another program holds the keyboard or the pointer it had: the focus
  // that SDL reports meanwhile is not the window's.
  bool grabbed_away = false;
};

struct HGLRC__ {
  SDL_GLContext context = nullptr;
  // Where the window is scaled, the framebuffer the program draws into, at
  // its own size (scaled_drawing.cpp); zeros otherwise.
  unsigned framebuffer = 0, colour = 0, depth = 0;
  int width = 0, height = 0;
};

namespace sdl_backend {

using win32_model::Activate_Now;
using win32_model::Find_Window;
using win32_model::kKeyTableSize;
using win32_model::Send_Message;

// A client size as WM_SIZE carries it: width low, height high.
inline LPARAM Size_Parameter(int width, int height) {
  return MAKELPARAM(width, height);
}

// A window's client size in pixels.
struct Client_Size {
  int width, height;
};

// A length of the program's pixels in the desktop's, at a scale, and back.
inline int Desktop_Pixels(int length, double scale) {
  return static_cast<int>(length * scale + 0.5);
}
inline int Program_Pixels(int length, double scale) {
  return static_cast<int>(length / scale + 0.5);
}

// A release that SDL reported and the backend withholds, because the X server
// still has the key down: SDL lets go of every key when its window loses the
// keyboard, though the user has not. It is passed on once the server has
// the key up.
struct Withheld_Release {
  bool pending;
  SDL_Scancode place;  // the key that went up, by its place
};

// A key the backend knows: its virtual-key code (0 for a place that gives no
// key of its own), its place on the keyboard as SDL and XKB each name it,
// and what it types on a US layout.
struct Key_Row {
  int virtual_key;
  SDL_Scancode place;
  const char* xkb_name;
  SDL_Keycode us_symbol;
};

// The rows of the key table, every place once.
struct Key_Rows {
  const Key_Row* first;
  std::size_t count;
  const Key_Row* begin() const { return first; }
  const Key_Row* end() const { return first + count; }
};

// The cursor where warps are not honoured (own_cursor.h).
struct Relative_Pointer {
  bool placed = false;  // false until a window gives it a first place
  POINT at = {0, 0};    // in the program's pixels
  // Motion read but not yet a whole pixel of the program's, in the
  // desktop's pixels: it counts with the next.
  double moved_x = 0, moved_y = 0;
  bool hears_raw_motion = false;  // from x11/raw_motion.cpp, not SDL
};

// Everything the backend keeps between calls, beside the model, in one
// place. What belongs to the process itself stays with its own file: the X
// connection (x11/x_connection.cpp), the raw motion heard
// (x11/raw_motion.cpp), the display guardian (x11/display_guardian.cpp),
// the signal flag (exit_signals.cpp) and a message box's owner
// (message_box.cpp).
struct Backend_State {
  // Keys as the user holds them, as of the last event translated: bit 30
  // of a key-down says whether its key was down already.
  bool down[kKeyTableSize] = {};
  Withheld_Release withheld[kKeyTableSize] = {};
  int withheld_count = 0;

  // The mode full-screen windows take once a change has been accepted;
  // empty while the desktop's own mode is in force.
  std::optional<SDL_DisplayMode> fullscreen_mode;
  // Whether the program holds the screen at that mode now: it lets go
  // while its full-screen window is switched away from.
  bool holds_screen = false;
  Relative_Pointer relative_pointer;
  Client_Size gl_size_limit = {0, 0};  // zeros until a GL context tells
};

Backend_State& State();

// Windows alive now, in creation order.
std::vector<HWND> Windows();
HWND Find_Window_By_Sdl_Id(Uint32 sdl_window_id);

// Writes one line to standard error when SDL or X refuses what a Win32 call
// needs: the call's return value tells the program only that it failed, and
// the user would otherwise never learn why.
void Report_Refusal(const char* win32_call, const char* refused,
                    const char* reason);

// Makes the window's SDL window (anew), hidden, with the current GL
// attributes and the display mode asked for full-screen windows; a refusal
// is reported as win32_call's.
bool Make_Sdl_Window(HWND window, const char* win32_call);
// Makes it anew as it is, shown if it was, with the GL context that was
// current on it current on the new one; the old one goes only once the new
// one is made. For what X sets only as a window is made.
bool Remake_Sdl_Window(HWND window, const char* win32_call);
// Makes the SDL window unless the window has one already.
bool Ensure_Sdl_Window(HWND window, const char* win32_call);

// The key table (key_table.cpp), read both ways.
Key_Rows Key_Table();
// The row of the key at this place, or null.
const Key_Row* Row_At(SDL_Scancode place);
// The virtual-key code of a key SDL reports at this place typing this
// symbol in the active layout, or 0 for a key the backend does not pass on.
int Virtual_Key(SDL_Scancode place, SDL_Keycode symbol);

// The display mode that full-screen windows take, once a mode change has
// been accepted; null while the desktop's own mode is in force
// (display_mode.cpp).
const SDL_DisplayMode* Fullscreen_Mode();
// Takes the screen at the changed mode while the window covering it has the
// focus, and lets go of it, with the window minimised, while it has not.
void Follow_Fullscreen_Focus(HWND window);

// The application's icon, at each size the build drew it (app_icon.cpp,
// made by the build from its SVG): square, 8-bit RGBA rows, top row first.
struct Icon_Image {
  int size;
  const unsigned char* rgba;
};
struct Icon_Images {
  const Icon_Image* first;
  std::size_t count;
  const Icon_Image* begin() const { return first; }
  const Icon_Image* end() const { return first + count; }
};
Icon_Images App_Icon();
// The handle LoadIconA gives for it.
HICON App_Icon_Handle();

// The signals that end the program (exit_signals.cpp), installed at start.
void Handle_Exit_Signals();
// Whether a hang-up came since the last call: the program then ends as if
// its window were closed.
bool Take_Hang_Up();

}  // namespace sdl_backend
