// Full-screen windows that the window manager does not lay exactly over the
// primary monitor. The window asks for full-screen through the EWMH state
// before it is mapped, and most window managers then cover its monitor with
// it. Some cover something else: the whole screen where they know of no
// monitors, the area below their bar, the window at its own size centred
// on the screen; others add a border, or know nothing of the state. So once
// the window manager has shown the window, where it stands is checked, and
// a window that is not exactly over the primary monitor is made anew out of
// the window manager's hands (override-redirect): X then puts it where it
// asks, at the monitor's place and size, above every managed window. The
// backend gives such a window the keyboard itself.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "platform/sdl/x11/x11.h"

namespace {

using sdl_backend::Screen_Rect;

// A window manager maps a window's frame well within this of the window.
constexpr Uint32 kFramingMs = 1000;

bool Is_Override_Redirect(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) &&
         attributes.override_redirect;
}

// Whether the window and its ancestors are mapped: the window manager
// frames, places and sizes a window before it maps the frame.
bool Wait_Until_Viewable(Display* display, Window window) {
  const Uint32 start = SDL_GetTicks();
  for (;;) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    if (attributes.map_state == IsViewable) return true;
    if (SDL_GetTicks() - start >= kFramingMs) return false;
    SDL_Delay(5);
  }
}

// Whether the window's inside is exactly the rectangle, with no border
// around it.
bool Lies_Exactly_Over(Display* display, Window window,
                       const Screen_Rect& rect) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  int x = 0, y = 0;
  Window child;
  if (!XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y,
                             &child))
    return false;
  return attributes.border_width == 0 && x == rect.x && y == rect.y &&
         attributes.width == rect.width && attributes.height == rect.height;
}

bool Has_Wm_State(Display* display, Window window) {
  static const Atom wm_state = XInternAtom(display, "WM_STATE", False);
  Atom type = None;
  int format;
  unsigned long count, remaining;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, window, wm_state, 0, 0, False, AnyPropertyType,
                     &type, &format, &count, &remaining, &data);
  if (data) XFree(data);
  return type != None;
}

// A program's window that the window manager manages, the window manager's
// frame around one, or a window inside one: all of them a program's.
bool Is_Programs_Window(Display* display, Window window) {
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count))
    return false;
  bool programs = Has_Wm_State(display, window);
  for (unsigned int i = 0; i < count && !programs; ++i)
    programs = Has_Wm_State(display, children[i]);
  if (children) XFree(children);
  if (programs || parent == root || parent == None) return programs;
  return Is_Programs_Window(display, parent);
}

// Whether the window shows nowhere on the screen, as the windows that
// window managers keep off it to hold the keyboard for nobody.
bool Lies_Off_Screen(Display* display, Window window) {
  XWindowAttributes attributes;
  int x = 0, y = 0;
  Window child;
  if (!XGetWindowAttributes(display, window, &attributes) ||
      !XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y,
                             &child))
    return false;
  const int width = WidthOfScreen(attributes.screen);
  const int height = HeightOfScreen(attributes.screen);
  return x + attributes.width <= 0 || y + attributes.height <= 0 ||
         x >= width || y >= height;
}

// Whether the keyboard has been left to nobody, as window managers leave it
// when the window they had given it goes: to no window, to the root, or to
// a window of the window manager's own. Such a window is no program's, and
// out of its hands only where it lies off the screen; a launcher's, out of
// its hands too, shows.
bool Focus_Left_To_Nobody(Display* display) {
  Window focused = None;
  int revert;
  XGetInputFocus(display, &focused, &revert);
  if (focused == None || focused == PointerRoot ||
      focused == DefaultRootWindow(display))
    return true;
  if (Is_Programs_Window(display, focused)) return false;
  return !Is_Override_Redirect(display, focused) ||
         Lies_Off_Screen(display, focused);
}

}  // namespace

namespace sdl_backend {

void Cover_Primary_Monitor(HWND window) {
  Display* display;
  Window x_window;
  if (!window->fullscreen || On_Xwayland() ||
      !X_Window_Of(window->sdl_window, &display, &x_window) ||
      Is_Override_Redirect(display, x_window) ||
      !Wait_Until_Viewable(display, x_window) ||
      Lies_Exactly_Over(display, x_window, Primary_Monitor()))
    return;
  // The hint is read as SDL makes a window, and only then.
  SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "1");
  Remake_Sdl_Window(window, "ShowWindow");
  SDL_ResetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT);
}

bool Is_Unmanaged_Fullscreen_Window(HWND window) {
  Display* display;
  Window x_window;
  return window->fullscreen && window->sdl_window &&
         X_Window_Of(window->sdl_window, &display, &x_window) &&
         Is_Override_Redirect(display, x_window);
}

bool Take_Back_Focus_Left_To_Nobody(HWND window) {
  // Made anew out of the window manager's hands, the window takes the place
  // of the one the window manager had given the focus; the window manager
  // then gives the keyboard to nobody, since it knows of no window of ours.
  if (!Is_Unmanaged_Fullscreen_Window(window) ||
      !Focus_Left_To_Nobody(X_Connection()))
    return false;
  Ask_For_Focus(window);
  return true;
}

void Follow_Focus_Out_Of_Window_Managers_Hands(HWND window, Focus_Taking when) {
  Display* display;
  Window x_window;
  if (!X_Window_Of(window->sdl_window, &display, &x_window)) return;
  // No window manager minimises the window or gives it the keyboard: as it
  // loses the focus to another program's window it steps below the other
  // windows, and a click on it takes the keyboard and brings it up again.
  if (when == Focus_Taking::kClicked) {
    XRaiseWindow(display, x_window);
    Ask_For_Focus(window);
  } else {
    XLowerWindow(display, x_window);
  }
  XFlush(display);
}

}  // namespace sdl_backend
