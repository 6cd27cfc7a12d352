// The seam between the SDL2 backend and the desktop system SDL runs on: what
// the backend needs beyond what SDL itself gives, asked through one
// interface. Each desktop system has an implementation in a folder of its
// own (x11/ for X11 and XWayland, wayland/ for Wayland) that registers itself
// for SDL's video driver; where none is registered for the driver SDL runs on,
// or the build has none, SDL alone stands in (sdl_desktop.cpp).
// docs/backends.md tells how to add one.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>

#include "platform/sdl/backend.h"

namespace sdl_backend {

// A rectangle of the desktop, in its pixels.
struct Screen_Rect {
  int x, y, width, height;
};

// What the desktop does for a message box while it is up; it stops when
// the watch goes.
class Box_Watch {
 public:
  virtual ~Box_Watch() = default;
};

// Why the backend would have the desktop give a window the keyboard: where
// no window manager does, a window clicked, or one left without the focus
// by a window manager that has gone.
enum class Focus_Taking { kClicked, kWindowManagerGone };

// Another program's hold of the keyboard or the pointer (a screen locker, a
// switcher) begun or ended on a window: the window loses the focus for as
// long as it lasts, as the SDL window event says.
struct Grab_Change {
  HWND window;
  Uint8 sdl_event;  // SDL_WINDOWEVENT_FOCUS_LOST or _GAINED
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Once SDL's video runs, before the program's first call: the desktop
  // sets up what it watches, what it survives, and how the program ends
  // when the connection to it goes.
  virtual void Start() = 0;

  // The screen. Windows' screen coordinates start at the primary monitor's
  // top-left corner, and the display mode is the primary monitor's.
  virtual Screen_Rect Primary_Monitor() = 0;
  virtual int Primary_Display_Index() = 0;
  // Whether a changed mode comes only with SDL's full-screen window, which
  // the desktop scales or switches for it alone; otherwise the backend takes
  // the screen at the mode, and full-screen windows cover the primary
  // monitor at it.
  virtual bool Mode_Comes_With_Fullscreen_Window() = 0;
  // How many of the desktop's pixels show one of a window's: the scale the
  // desktop asks programs made for 96 dpi to be shown at, as Windows shows
  // a program that knows nothing of DPI. Full-screen windows, at the mode
  // they changed to, are not scaled.
  virtual double Scale() = 0;
  // The desktop's text size as a scale, which message boxes follow.
  virtual double Text_Scale() { return Scale(); }
  // Does for a message box with this caption what the desktop must while
  // it is up, until the watch goes; none where nothing is to be done.
  virtual std::unique_ptr<Box_Watch> Watch_Box(const char* /*caption*/) {
    return nullptr;
  }
  // Takes the screen at the mode (false when it could not be set), and lets
  // go of it, giving the desktop back as the user last set it. The last is
  // called from signal handlers too: it must be async-signal-safe.
  virtual bool Take_Screen_At(int width, int height) = 0;
  virtual void Let_Go_Of_Screen() = 0;
  virtual void Let_Go_Of_Screen_Now() = 0;

  // The pointer, in screen coordinates. While the cursor is hidden over the
  // program's windows the pointer is held for mouse look.
  virtual void Hold_Pointer(bool cursor_hidden) = 0;
  virtual bool Cursor_Position(POINT* point) = 0;
  virtual bool Move_Cursor(int x, int y) = 0;

  // Whether the key at this place is down as the desktop has it now,
  // whatever SDL has told: SDL lets go of every key when its window loses
  // the keyboard, though the user has not.
  virtual bool Key_Is_Down(SDL_Scancode place) = 0;

  // The keyboard focus, asked for a window by SetFocus.
  virtual void Ask_For_Focus(HWND window) = 0;
  // A loss of the keyboard focus that the desktop undoes at once, asking
  // for the focus again, so that the program never hears of it.
  virtual bool Undoes_Focus_Loss(HWND window) = 0;
  // Gives a window the focus where no window manager does.
  virtual void Take_Focus_Without_Window_Manager(HWND window,
                                                 Focus_Taking when) = 0;
  // Another program's grab, told by an event SDL passes on unread.
  virtual std::optional<Grab_Change> Grab_Change_Of(
      const SDL_SysWMEvent& event) = 0;
  // After each pass over SDL's events: what the desktop has changed since
  // without SDL telling (a window become viewable, say).
  virtual void Events_Pumped() = 0;

  // Windows: made, shown, resized and destroyed.
  // Before a GL window is first made.
  virtual void Keep_Gl_Library_Loaded() = 0;
  // The largest client area a window may take (zeros while unknown).
  virtual Client_Size Largest_Client_Size() = 0;
  // Once its SDL window is made: the window's place over the monitor when
  // full-screen, and the application's icon when its class has it.
  virtual void Window_Made(HWND window, bool shows_app_icon) = 0;
  virtual void Window_Shown(HWND window) = 0;
  // A new GL context for the window tells how large a window the GL draws.
  virtual void Gl_Context_Made(HWND window) = 0;
  // The size the window keeps of one the desktop gave it.
  virtual Client_Size Window_Resized(HWND window, Client_Size size) = 0;
  virtual void Destroy_Sdl_Window(SDL_Window* window) = 0;
};

// The desktop the backend runs on: chosen by SDL's video driver on the
// first call once SDL's video runs, and SDL alone before that.
Desktop& The_Desktop();

// A desktop system's implementation registers itself for SDL's video
// driver of that name, by a static object of its own:
//   const Desktop_Registration registration{"x11", &Make_X11_Desktop};
// and, where its driver reads settings only as SDL's video starts (SDL's
// hints), with what sets them first.
using Desktop_Maker = std::unique_ptr<Desktop> (*)();
using Video_Preparation = void (*)();
struct Desktop_Registration {
  Desktop_Registration(const char* video_driver, Desktop_Maker make,
                       Video_Preparation before_video = nullptr);
};

// Before SDL's video starts, whichever driver it will pick: each registered
// desktop sets what its driver must find set.
void Prepare_Video_Drivers();

// SDL alone (sdl_desktop.cpp), for any other video driver.
std::unique_ptr<Desktop> Make_Sdl_Desktop();

}  // namespace sdl_backend
