// What the layer tells the window manager of a window, beyond what SDL does,
// and what it does itself where no window manager runs.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/sdl/layer.h"

namespace {

// SDL's own connection and the window's X id, where the window is an X one.
bool X_Window_Of(SDL_Window* window, Display** display, Window* x_window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  *display = info.info.x11.display;
  *x_window = info.info.x11.window;
  return true;
}

bool x_error_seen = false;

int Note_X_Error(Display*, XErrorEvent*) {
  x_error_seen = true;
  return 0;
}

// The window that a window manager following the EWMH names on the root as
// its own, if it names one.
Window Named_Check_Window(Display* display, Window on, Atom check) {
  Atom type;
  int format;
  unsigned long count = 0, remaining;
  unsigned char* data = nullptr;
  Window named = None;
  if (XGetWindowProperty(display, on, check, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &remaining, &data) == Success &&
      data && count == 1 && format == 32)
    named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return named;
}

// The focused window, or None when nobody has the keyboard: no window, or
// whichever window the pointer is in.
Window Focused_Window(Display* display) {
  Window focused = None;
  int revert;
  XGetInputFocus(display, &focused, &revert);
  return focused == PointerRoot ? None : focused;
}

}  // namespace

namespace sdl_layer {

bool Window_Manager_Runs(Display* display) {
  // A window manager that has gone leaves its word on the root: the window
  // it names must still be there, and name itself.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Window root = DefaultRootWindow(display);
  const Window named = Named_Check_Window(display, root, check);
  if (named == None) return false;
  XSync(display, False);
  x_error_seen = false;
  const auto previous = XSetErrorHandler(Note_X_Error);
  const Window itself = Named_Check_Window(display, named, check);
  XSync(display, False);
  XSetErrorHandler(previous);
  return !x_error_seen && itself == named;
}

void Take_Focus_Without_Window_Manager(HWND window, Focus_Taking when) {
  Display* display = X_Connection();
  if (!display || !window->sdl_window || Window_Manager_Runs(display)) return;
  // A window manager that has gone leaves the keyboard to nobody. Where none
  // ever ran, nobody has it only between two windows: the next one shown
  // takes it.
  if (when == Focus_Taking::kWindowManagerGone &&
      (!window->shown_under_window_manager || Focused_Window(display) != None))
    return;
  SDL_SetWindowInputFocus(window->sdl_window);
}

void Ask_For_Full_Screen(SDL_Window* window) {
  Display* display;
  Window x_window;
  if (!X_Window_Of(window, &display, &x_window)) return;
  // Set before the window is mapped, the state is the window's from the
  // start: the window manager then neither frames nor places it. Without a
  // window manager the window already covers the monitor as it was made.
  const Atom fullscreen =
      XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  XChangeProperty(display, x_window,
                  XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                  PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&fullscreen), 1);
  XFlush(display);
}

}  // namespace sdl_layer

namespace sdl_layer {

void Watch_X_Events() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

std::optional<Grab_Change> Keyboard_Grab_Change(const SDL_SysWMEvent& event) {
  if (!event.msg || event.msg->subsystem != SDL_SYSWM_X11) return std::nullopt;
  const XEvent& x_event = event.msg->msg.x11.event;
  if (x_event.type != FocusIn && x_event.type != FocusOut) return std::nullopt;
  const XFocusChangeEvent& focus = x_event.xfocus;
  // Grabbing the keyboard takes it from the focused window with a FocusOut
  // of mode NotifyGrab, and gives it back with a FocusIn of NotifyUngrab.
  const bool grabbed = focus.type == FocusOut && focus.mode == NotifyGrab;
  const bool released = focus.type == FocusIn && focus.mode == NotifyUngrab;
  if ((!grabbed && !released) || focus.detail == NotifyInferior ||
      focus.detail == NotifyPointer)
    return std::nullopt;
  for (HWND window : Windows()) {
    Display* display;
    Window x_window;
    if (window->sdl_window &&
        X_Window_Of(window->sdl_window, &display, &x_window) &&
        x_window == focus.window)
      return Grab_Change{
          window, static_cast<Uint8>(grabbed ? SDL_WINDOWEVENT_FOCUS_LOST
                                             : SDL_WINDOWEVENT_FOCUS_GAINED)};
  }
  return std::nullopt;
}

}  // namespace sdl_layer
