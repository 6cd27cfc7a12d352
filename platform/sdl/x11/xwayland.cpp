// What differs when the X server is XWayland, the X server of Wayland
// desktops: how it is recognised, how full-screen windows settle there, and
// why they stay full-screen when they lose the focus.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstring>

#include "platform/sdl/x11/x11.h"

namespace {

constexpr Uint32 kSettleMs = 500;  // a compositor answers well within this

// Recent XWayland answers to an extension of its own name.
bool Has_Xwayland_Extension(Display* display) {
  int opcode = 0, event_base = 0, error_base = 0;
  return XQueryExtension(display, "XWAYLAND", &opcode, &event_base,
                         &error_base);
}

// Older XWayland lacks that extension, and names its RandR outputs
// XWAYLAND0, XWAYLAND1, ...; newer releases give them the Wayland outputs'
// names instead, so neither sign alone covers every release.
bool Has_Xwayland_Output(Display* display) {
  int event_base = 0, error_base = 0;
  if (!XRRQueryExtension(display, &event_base, &error_base)) return false;
  XRRScreenResources* resources =
      XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (!resources) return false;
  bool found = false;
  for (int i = 0; i < resources->noutput && !found; ++i) {
    XRROutputInfo* output =
        XRRGetOutputInfo(display, resources, resources->outputs[i]);
    if (!output) continue;
    found = std::strncmp(output->name, "XWAYLAND", 8) == 0;
    XRRFreeOutputInfo(output);
  }
  XRRFreeScreenResources(resources);
  return found;
}

bool Check_For_Xwayland() {
  Display* display = sdl_backend::X_Connection();
  return display &&
         (Has_Xwayland_Extension(display) || Has_Xwayland_Output(display));
}

// Waits until the compositor has answered the request to fill the screen,
// seen as a change of the window's size from the one asked for, or until it
// has had time enough to; the caller reads the size it left.
void Wait_For_Compositor(SDL_Window* window, int asked_width,
                         int asked_height) {
  const Uint32 start = SDL_GetTicks();
  int width = asked_width, height = asked_height;
  while (width == asked_width && height == asked_height &&
         SDL_GetTicks() - start < kSettleMs) {
    SDL_Delay(10);
    SDL_PumpEvents();  // SDL's queue keeps the events for PeekMessageA
    SDL_GetWindowSize(window, &width, &height);
  }
}

// On XWayland: a full-screen window that took the changed mode, rather
// than the desktop's own.
bool Full_Screen_At_Changed_Mode(HWND window) {
  const Uint32 flags = SDL_GetWindowFlags(window->sdl_window);
  return sdl_backend::On_Xwayland() && sdl_backend::Fullscreen_Mode() &&
         (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN;
}

}  // namespace

namespace sdl_backend {

bool On_Xwayland() {
  static const bool on_xwayland = Check_For_Xwayland();
  return on_xwayland;
}

void Prepare_For_Xwayland() {
  if (!On_Xwayland()) return;
  // SDL minimises a full-screen window that loses the focus, so that the
  // desktop gets its mode back. XWayland never changes the desktop's mode:
  // it only scales our own full-screen window, so there is nothing to give
  // back. And a compositor may pass the focus through the window while it
  // first maps it (sway does), which would take full-screen away at once.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
}

void Fill_Desktop_If_Not_At_Mode(HWND window, int width, int height,
                                 const char* win32_call) {
  const SDL_DisplayMode* mode = Fullscreen_Mode();
  if (!Full_Screen_At_Changed_Mode(window) ||
      (width == mode->w && height == mode->h))
    return;
  // XWayland emulates a mode change by scaling the full-screen window, but
  // only where the compositor keeps the window at the mode's size. Where it
  // gives the window the whole desktop instead, the changed mode would only
  // mislead (the desktop would seem no larger than the mode): fill the
  // desktop at its own mode and draw at the window's size.
  if (SDL_SetWindowFullscreen(window->sdl_window,
                              SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    Report_Refusal(win32_call, "SDL_SetWindowFullscreen", SDL_GetError());
}

void Settle_Fullscreen_Window(HWND window) {
  if (!Full_Screen_At_Changed_Mode(window)) return;
  const SDL_DisplayMode* mode = Fullscreen_Mode();
  // A compositor that maps a window only once it has a picture (sway)
  // answers later, with a size change of its own.
  Wait_For_Compositor(window->sdl_window, mode->w, mode->h);
  int width = 0, height = 0;
  SDL_GetWindowSize(window->sdl_window, &width, &height);
  Fill_Desktop_If_Not_At_Mode(window, width, height, "ShowWindow");
}

}  // namespace sdl_backend
