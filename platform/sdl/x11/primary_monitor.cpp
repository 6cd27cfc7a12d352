// The primary monitor. Windows' screen coordinates have their origin at its
// top-left corner, wherever it stands on the X screen: window positions, the
// cursor's position and full-screen all go by it. It is RandR's primary
// output, or the monitor at the screen's origin where none is marked primary.
//
// The cursor is read every frame, so the monitor is read once and kept; the
// backend's own connection hears of RandR changes and reads it again then.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <optional>

#include "platform/sdl/x11/x11.h"

namespace {

using sdl_backend::Screen_Rect;

std::optional<Screen_Rect> Crtc_Rect(Display* display,
                                     XRRScreenResources* resources,
                                     RRCrtc crtc) {
  XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, crtc);
  if (!info) return std::nullopt;
  std::optional<Screen_Rect> rect;
  if (info->mode != None)
    rect = Screen_Rect{info->x, info->y, static_cast<int>(info->width),
                       static_cast<int>(info->height)};
  XRRFreeCrtcInfo(info);
  return rect;
}

std::optional<Screen_Rect> Output_Rect(Display* display,
                                       XRRScreenResources* resources,
                                       RROutput output) {
  XRROutputInfo* info = XRRGetOutputInfo(display, resources, output);
  if (!info) return std::nullopt;
  const RRCrtc crtc = info->crtc;
  XRRFreeOutputInfo(info);
  return crtc ? Crtc_Rect(display, resources, crtc) : std::nullopt;
}

std::optional<Screen_Rect> Monitor_At_Origin(Display* display,
                                             XRRScreenResources* resources) {
  for (int i = 0; i < resources->ncrtc; ++i) {
    const auto rect = Crtc_Rect(display, resources, resources->crtcs[i]);
    if (rect && rect->x == 0 && rect->y == 0) return rect;
  }
  return std::nullopt;
}

Screen_Rect Whole_Screen(Display* display) {
  const int screen = DefaultScreen(display);
  return {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

Screen_Rect Read_Primary_Monitor(Display* display) {
  const Window root = DefaultRootWindow(display);
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
  if (!resources) return Whole_Screen(display);
  std::optional<Screen_Rect> rect;
  if (const RROutput primary = XRRGetOutputPrimary(display, root))
    rect = Output_Rect(display, resources, primary);
  if (!rect) rect = Monitor_At_Origin(display, resources);
  XRRFreeScreenResources(resources);
  return rect ? *rect : Whole_Screen(display);
}

// Asks the server to tell the backend's connection of every change to the
// screen's monitors. The RandR event base, or -1 where it has no RandR.
int Watch_Monitors(Display* display) {
  int event_base = 0, error_base = 0;
  if (!XRRQueryExtension(display, &event_base, &error_base)) return -1;
  XRRSelectInput(display, DefaultRootWindow(display),
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask |
                     RROutputChangeNotifyMask);
  return event_base;
}

// Whether the server has told of a change since the last call. Taking what
// has arrived costs no round trip; other events stay queued.
bool Monitors_Changed(Display* display, int event_base) {
  bool changed = false;
  XEvent event;
  while (XCheckTypedEvent(display, event_base + RRScreenChangeNotify, &event)) {
    XRRUpdateConfiguration(&event);  // Xlib's idea of the screen's size
    changed = true;
  }
  while (XCheckTypedEvent(display, event_base + RRNotify, &event))
    changed = true;
  return changed;
}

}  // namespace

namespace sdl_backend {

Screen_Rect Primary_Monitor() {
  Display* display = X_Connection();
  if (!display) return {0, 0, 0, 0};
  static const int event_base = Watch_Monitors(display);
  static std::optional<Screen_Rect> known;
  if (event_base < 0) return Whole_Screen(display);
  if (Monitors_Changed(display, event_base) || !known)
    known = Read_Primary_Monitor(display);
  return *known;
}

int Primary_Display_Index() {
  const Screen_Rect primary = Primary_Monitor();
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && bounds.x == primary.x &&
        bounds.y == primary.y)
      return i;
  }
  return 0;
}

}  // namespace sdl_backend
