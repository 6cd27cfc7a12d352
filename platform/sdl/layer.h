// Shared state of the Win32 calls that our layer provides over SDL2.
// Nothing outside platform/sdl includes this: the system sees only
// platform/platform.h. README.md beside this file lists every call the layer
// provides and how each departs from Windows.
#pragma once

#include <SDL.h>

struct _XDisplay;  // Xlib's Display

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

// A window as the layer keeps it. The SDL window behind it is made when it
// is first needed, which for a GL window is when the pixel format is set:
// X11 fixes a window's visual at birth, and making a GL window has SDL load
// GL and try a context, so a window made earlier would be made twice. One
// that is shown before its pixel format is set is made anew then.
// Whether a window is the active one, with the keyboard focus, and whether it
// is minimised, as its last WM_ACTIVATE told it.
struct Activation {
  bool focused = false;
  bool minimised = false;
};

struct HWND__ {
  WNDPROC procedure = nullptr;
  std::string class_name;
  std::string title;
  int x = 0, y = 0, width = 0, height = 0;
  Uint32 sdl_flags = 0;
  SDL_Window* sdl_window = nullptr;
  HDC device_context = nullptr;  // one per window, as with CS_OWNDC
  Activation activation;
  // Made while a changed mode was in force, to cover the primary monitor.
  bool fullscreen = false;
  bool shown_under_window_manager = false;
  // Another program holds the keyboard or the pointer it had: the focus
  // that SDL reports meanwhile is not the window's.
  bool grabbed_away = false;
};

struct HDC__ {
  HWND window = nullptr;
  bool has_pixel_format = false;
};

struct HGLRC__ {
  SDL_GLContext context = nullptr;
};

namespace sdl_layer {

// A client size as WM_SIZE carries it: width low, height high.
inline LPARAM Size_Parameter(int width, int height) {
  return MAKELPARAM(width, height);
}

// A window's client size in pixels.
struct Client_Size {
  int width, height;
};

constexpr int kKeyTableSize = 256;  // one entry per virtual-key code

// A release that SDL reported and the layer withholds, because the X server
// still has the key down: SDL lets go of every key when its window loses the
// keyboard, though the user has not. It is passed on once the server has
// the key up.
struct Withheld_Release {
  bool pending;
  SDL_Scancode place;  // the key that went up, by its place
};

// A key the layer knows: its virtual-key code (0 for a place that gives no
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

// The cursor where warps are not honoured (relative_pointer.cpp).
struct Relative_Pointer {
  bool placed = false;  // false until a window gives it a first place
  POINT set_at = {0, 0};
  POINT moved = {0, 0};           // motion gathered since it was set
  bool hears_raw_motion = false;  // from raw_motion.cpp rather than SDL
};

// Everything the layer keeps between calls, in one place. What belongs to
// the process itself stays with its own file: the X connection, the display
// guardian, the signal flag and a message box's owner.
struct Layer_State {
  // Window classes by name, and the windows alive now in creation order.
  std::map<std::string, WNDCLASSA> classes;
  std::vector<HWND> windows;

  // The message queue, and the quit message waiting behind it.
  std::deque<MSG> queue;
  bool quit_posted = false;
  int quit_code = 0;

  // Keys held as of the last message taken: what GetKeyState reports.
  bool held[kKeyTableSize] = {};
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
  int cursor_display_count = 0;  // ShowCursor's: hidden below zero
  Relative_Pointer relative_pointer;
  Client_Size gl_size_limit = {0, 0};  // zeros until a GL context tells
};

Layer_State& State();

// The largest client area a window may take (zeros while unknown), and
// keeping windows within it; see size_limit.cpp.
Client_Size Largest_Client_Size();
// Reads the current GL context's limit; with a new context current.
void Learn_Gl_Size_Limit();
// Tells the window manager the window's largest size.
void Limit_Window_Size(HWND window);
// The size the window may keep of the one it was given, putting the window
// back to it when it was made larger.
Client_Size Keep_Within_Size_Limit(HWND window, Client_Size size);

// Windows alive now, in creation order.
inline std::vector<HWND>& Windows() { return State().windows; }
HWND Find_Window(HWND handle);
HWND Find_Window_By_Sdl_Id(Uint32 sdl_window_id);

// Calls a window's procedure directly, as Win32 does while creating,
// showing and destroying windows.
LRESULT Send_Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Writes one line to standard error when SDL or X refuses what a Win32 call
// needs: the call's return value tells the program only that it failed, and
// the user would otherwise never learn why.
void Report_Refusal(const char* win32_call, const char* refused,
                    const char* reason);
// Destroys an SDL window, freeing what SDL itself leaves in the X server
// (window_resources.cpp).
void Destroy_Sdl_Window(SDL_Window* window);
// Keeps SDL's GL loaded until the program ends: each load leaves an X
// colormap behind.
void Keep_Gl_Library_Loaded();
// Activation (activation.cpp). The WM_ACTIVATE word parameter an SDL window
// event calls for, when it changes the window's activation.
std::optional<WPARAM> Activation_Change(HWND window, Uint8 sdl_window_event);
// Makes the window the active one now, sending WM_ACTIVATE synchronously to
// the window that loses the focus and to this one, as showing, raising and
// focusing a window do on Windows.
void Activate_Now(HWND window);
// Takes the focus from the window now, as destroying it does on Windows.
void Deactivate_Now(HWND window);

// Makes the window's SDL window (anew), hidden, with the current GL
// attributes and the display mode asked for full-screen windows; a refusal
// is reported as win32_call's.
bool Make_Sdl_Window(HWND window, const char* win32_call);
// Makes the SDL window unless the window has one already.
bool Ensure_Sdl_Window(HWND window, const char* win32_call);

// The layer's own X connection. The pointer is read and moved through it:
// SDL caches the global pointer position between input events, so after a
// warp it would report the old place again.
_XDisplay* X_Connection();

// A rectangle of the X screen, in the root window's pixels.
struct Screen_Rect {
  int x, y, width, height;
};
// The primary monitor (primary_monitor.cpp): RandR's primary output, or the
// monitor at the screen's origin where none is marked primary. Windows'
// screen coordinates start at its top-left corner.
Screen_Rect Primary_Monitor();
// SDL's index of the primary monitor's display.
int Primary_Display_Index();

// The key table (key_table.cpp), read both ways.
Key_Rows Key_Table();
// The row of the key at this place, or null.
const Key_Row* Row_At(SDL_Scancode place);
// The virtual-key code of a key SDL reports at this place typing this
// symbol in the active layout, or 0 for a key the layer does not pass on.
int Virtual_Key(SDL_Scancode place, SDL_Keycode symbol);

// Whether the X server has the key at this place down right now, whatever
// SDL has told; false for a place the key table does not hold.
bool Key_Is_Down_On_Server(SDL_Scancode place);

// Takes the screen at the changed mode while the window covering it has the
// focus, and lets go of it, with the window minimised, while it has not.
void Follow_Fullscreen_Focus(HWND window);
// Asks the window manager to keep the window over its whole monitor, above
// panels and docks, before the window is shown (x_window.cpp).
void Ask_For_Full_Screen(SDL_Window* window);

// Whether a window manager runs now: one that follows the EWMH and has not
// gone (x_window.cpp). The word on the root of one that has gone is taken
// away: GLUT would end the program on it.
bool Window_Manager_Runs(_XDisplay* display);
// Where no window manager runs, nothing else gives the window the keyboard:
// gives it the focus when it is clicked, or when it loses the focus to
// nobody because the window manager it was shown under has gone.
enum class Focus_Taking { kClicked, kWindowManagerGone };
void Take_Focus_Without_Window_Manager(HWND window, Focus_Taking when);

// Another program's grab of the keyboard or the pointer (a screen locker, a
// switcher) begun or ended on a window of ours, which SDL itself ignores
// (x_window.cpp): the window loses the focus for as long as it lasts, as the
// SDL event says.
struct Grab_Change {
  HWND window;
  Uint8 sdl_event;  // SDL_WINDOWEVENT_FOCUS_LOST or _GAINED
};
std::optional<Grab_Change> Grab_Change_Of(const SDL_SysWMEvent& event);
// Has SDL hand the layer the X events that it reads, for the above.
void Watch_X_Events();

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
// The handle LoadIconA gives for it, and showing it as the window's icon,
// where window managers and docks look for it (_NET_WM_ICON).
HICON App_Icon_Handle();
void Show_App_Icon(SDL_Window* window);

// The display mode that full-screen windows take, once a mode change has
// been accepted; null while the desktop's own mode is in force.
const SDL_DisplayMode* Fullscreen_Mode();

// Whether the X server is XWayland, which honours no warp of the pointer
// and may not apply a changed mode to a full-screen window (xwayland.cpp).
bool On_Xwayland();
// Sets SDL up for XWayland, once SDL's video is running.
void Prepare_For_Xwayland();
// On XWayland, once a full-screen window is shown: keeps the changed mode
// where the compositor applies it, or else fills the desktop at its own mode.
void Settle_Fullscreen_Window(HWND window);
// The same, for a size the compositor gives the window later.
void Fill_Desktop_If_Not_At_Mode(HWND window, int width, int height,
                                 const char* win32_call);

// The cursor on XWayland (relative_pointer.cpp): while the cursor is hidden
// SDL's relative mouse mode is on, and the cursor's position is the layer's
// own.
void Hold_Relative_Pointer(bool hidden);
BOOL Get_Relative_Pointer(POINT* point);
BOOL Set_Relative_Pointer(int x, int y);

// The mouse's raw motion on the layer's X connection (raw_motion.cpp):
// heard only while asked to, and where the server has it to give (false
// otherwise). Taking it gives the whole pixels heard since.
bool Hear_Raw_Motion(bool on);
POINT Take_Raw_Motion();

// The display guardian (display_guardian.cpp), started with the first
// mode change: it changes the primary monitor's mode for the program, and
// puts the desktop's own mode back, unless another viewer holds the screen,
// when the program lets go or ends however it ends. False when the mode
// could not be set.
bool Take_Screen_At(int width, int height);
// Lets go of the screen now and waits until the guardian has; async-signal-
// safe, for crash handlers too.
void Let_Go_Of_Screen();

// The record on the X server of who holds the screen and of the desktop's
// own mode (screen_record.cpp), for the guardian's connection, which ignores
// X errors. A holder is a window that lives as long as its viewer's
// guardian.
bool Take_Screen(_XDisplay* display, unsigned long holder, int width,
                 int height);
void Release_Screen(_XDisplay* display, unsigned long holder);

// The signals that end the program (exit_signals.cpp), installed at start.
void Handle_Exit_Signals();
// Ends the program at once, with exit code 1, when its X server goes away
// (display_lost.cpp): no exit handler may run against the dead connection.
void End_When_Display_Lost();
// Whether a hang-up came since the last call: the program then ends as if
// its window were closed.
bool Take_Hang_Up();

}  // namespace sdl_layer
