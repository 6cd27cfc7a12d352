// What X tells or hears of the backend's windows beyond what SDL does: the
// window manager is asked for full-screen and shown the application's icon;
// other programs' grabs, which SDL ignores, are read from SDL's X events;
// the keyboard focus is asked of X only once a window is viewable; and where
// no window manager runs, the backend gives its window the keyboard itself.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <vector>

#include "platform/sdl/x11/x11.h"

namespace {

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

// Whether another client (a window manager) has the root's windows' map and
// configure requests redirected to it: X refuses a second client that asks.
// Asked with the server grabbed, so that no other client's request comes
// to us while we hold the redirection a moment.
bool Root_Redirected(Display* display, Window root) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, root, &attributes)) return false;
  XSync(display, False);
  x_error_seen = false;
  const auto previous = XSetErrorHandler(Note_X_Error);
  XSelectInput(display, root,
               attributes.your_event_mask | SubstructureRedirectMask);
  XSync(display, False);
  const bool redirected = x_error_seen;
  if (!redirected) XSelectInput(display, root, attributes.your_event_mask);
  XSync(display, False);
  XSetErrorHandler(previous);
  return redirected;
}

// Whether X would give the window the focus now: the window and all its
// ancestors mapped. Not an X window: SDL alone decides.
bool Is_Viewable(SDL_Window* window) {
  Display* display;
  Window x_window;
  if (!sdl_backend::X_Window_Of(window, &display, &x_window)) return true;
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, x_window, &attributes) &&
         attributes.map_state == IsViewable;
}

// The focused window, or None when nobody has the keyboard: no window, or
// whichever window the pointer is in.
Window Focused_Window(Display* display) {
  Window focused = None;
  int revert;
  XGetInputFocus(display, &focused, &revert);
  return focused == PointerRoot ? None : focused;
}

// A grab by another client, begun or ended, as the window it touches hears
// of it.
struct Grab_Event {
  Window window;
  bool begun;
};

std::optional<Grab_Event> Grab_Event_Of(const XEvent& event) {
  // Grabbing the keyboard takes it from the focused window with a FocusOut
  // of mode NotifyGrab, and gives it back with a FocusIn of NotifyUngrab.
  if (event.type == FocusIn || event.type == FocusOut) {
    const XFocusChangeEvent& focus = event.xfocus;
    if (focus.detail == NotifyInferior || focus.detail == NotifyPointer)
      return std::nullopt;
    if (focus.type == FocusOut && focus.mode == NotifyGrab)
      return Grab_Event{focus.window, true};
    if (focus.type == FocusIn && focus.mode == NotifyUngrab)
      return Grab_Event{focus.window, false};
  }
  // Grabbing the pointer takes it from the window it is in with a
  // LeaveNotify of mode NotifyGrab, and so on. On XWayland SDL's relative
  // mode grabs the pointer itself, so only the keyboard counts there.
  if ((event.type == EnterNotify || event.type == LeaveNotify) &&
      !sdl_backend::On_Xwayland()) {
    const XCrossingEvent& crossing = event.xcrossing;
    if (crossing.detail == NotifyInferior) return std::nullopt;
    if (crossing.type == LeaveNotify && crossing.mode == NotifyGrab)
      return Grab_Event{crossing.window, true};
    if (crossing.type == EnterNotify && crossing.mode == NotifyUngrab)
      return Grab_Event{crossing.window, false};
  }
  return std::nullopt;
}

HWND Window_With_X_Id(Window wanted) {
  for (HWND window : sdl_backend::Windows()) {
    Display* display;
    Window x_window;
    if (window->sdl_window &&
        sdl_backend::X_Window_Of(window->sdl_window, &display, &x_window) &&
        x_window == wanted)
      return window;
  }
  return nullptr;
}

}  // namespace

namespace sdl_backend {

bool X_Window_Of(SDL_Window* window, Display** display, Window* x_window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  *display = info.info.x11.display;
  *x_window = info.info.x11.window;
  return true;
}

bool Is_Own_Live_Window(unsigned long x_window) {
  return x_window != None && Window_With_X_Id(x_window) != nullptr;
}

bool Window_Manager_Runs(Display* display) {
  // A window manager that has gone leaves its word on the root: the window
  // it names must still be there, and name itself. A word naming a window
  // that has gone is taken away, with the server grabbed so that no new
  // window manager's word goes with it: GLUT, as it starts, ends the program
  // on such a word.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Window root = DefaultRootWindow(display);
  XGrabServer(display);
  const Window named = Named_Check_Window(display, root, check);
  bool runs = false;
  if (named != None) {
    XSync(display, False);
    x_error_seen = false;
    const auto previous = XSetErrorHandler(Note_X_Error);
    const Window itself = Named_Check_Window(display, named, check);
    XSync(display, False);
    XSetErrorHandler(previous);
    runs = !x_error_seen && itself == named;
    if (x_error_seen) XDeleteProperty(display, root, check);
  }
  // Not every window manager follows the EWMH (xmonad, as it comes, does
  // not), but every one redirects the root's windows to itself.
  if (!runs) runs = Root_Redirected(display, root);
  XUngrabServer(display);
  XFlush(display);
  return runs;
}

void Take_Focus_Without_Window_Manager(HWND window, Focus_Taking when) {
  Display* display = X_Connection();
  if (!display || !window->sdl_window) return;
  if (Is_Unmanaged_Fullscreen_Window(window)) {
    Follow_Focus_Out_Of_Window_Managers_Hands(window, when);
    return;
  }
  if (Window_Manager_Runs(display)) return;
  // A window manager that has gone leaves the keyboard to nobody. Where none
  // ever ran, nobody has it only between two windows: the next one shown
  // takes it.
  if (when == Focus_Taking::kWindowManagerGone &&
      (!window->shown_under_window_manager || Focused_Window(display) != None))
    return;
  Ask_For_Focus(window);
}

void Ask_For_Focus(HWND window) {
  window->focus_wanted = true;
  if (!window->sdl_window || !Is_Viewable(window->sdl_window)) return;
  window->focus_wanted = false;
  SDL_SetWindowInputFocus(window->sdl_window);
}

void Give_Wanted_Focus() {
  for (HWND window : Windows())
    if (window->focus_wanted) Ask_For_Focus(window);
}

void Show_App_Icon(SDL_Window* window) {
  Display* display;
  Window x_window;
  if (!X_Window_Of(window, &display, &x_window)) return;
  // Each image is its width, its height and its pixels, one CARDINAL each
  // as 0xAARRGGBB.
  std::vector<unsigned long> icon;
  for (const Icon_Image& image : App_Icon()) {
    icon.push_back(static_cast<unsigned long>(image.size));
    icon.push_back(static_cast<unsigned long>(image.size));
    const unsigned char* pixel = image.rgba;
    for (int i = 0; i < image.size * image.size; ++i, pixel += 4)
      icon.push_back(static_cast<unsigned long>(pixel[3]) << 24 |
                     static_cast<unsigned long>(pixel[0]) << 16 |
                     static_cast<unsigned long>(pixel[1]) << 8 | pixel[2]);
  }
  XChangeProperty(display, x_window,
                  XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace,
                  reinterpret_cast<const unsigned char*>(icon.data()),
                  static_cast<int>(icon.size()));
  XFlush(display);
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

}  // namespace sdl_backend

namespace sdl_backend {

void Watch_X_Events() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

std::optional<Grab_Change> Grab_Change_Of(const SDL_SysWMEvent& event) {
  if (!event.msg || event.msg->subsystem != SDL_SYSWM_X11) return std::nullopt;
  const XEvent& x_event = event.msg->msg.x11.event;
  std::optional<Grab_Event> grab = Grab_Event_Of(x_event);
  const Window x_window = grab ? grab->window : x_event.xany.window;
  const HWND window = Window_With_X_Id(x_window);
  if (!window) return std::nullopt;
  // A pointer grab that ended with the pointer elsewhere tells the window
  // nothing; crossing into it again, which no grab lets through, does.
  if (!grab && window->grabbed_away && x_event.type == EnterNotify &&
      x_event.xcrossing.mode == NotifyNormal)
    grab = Grab_Event{x_window, false};
  if (!grab) return std::nullopt;
  window->grabbed_away = grab->begun;
  // A grab that ends gives the focus back only to the window that has it:
  // it may have gone elsewhere while the pointer was grabbed.
  if (!grab->begun && Focused_Window(x_event.xany.display) != x_window)
    return std::nullopt;
  return Grab_Change{
      window, static_cast<Uint8>(grab->begun ? SDL_WINDOWEVENT_FOCUS_LOST
                                             : SDL_WINDOWEVENT_FOCUS_GAINED)};
}

}  // namespace sdl_backend
