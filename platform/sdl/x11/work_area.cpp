// The part of the primary monitor that windows may take: what the window
// manager's panels and docks leave of it (_NET_WORKAREA, for the current
// desktop), or the whole monitor where no window manager tells.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

#include "platform/sdl/x11/x11.h"

namespace sdl_backend {
namespace {

// A CARDINAL property of the root, at most `most` words of it.
std::vector<long> Root_Cardinals(Display* display, const char* name,
                                 long most) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> words;
  if (XGetWindowProperty(display, DefaultRootWindow(display),
                         XInternAtom(display, name, False), 0, most, False,
                         XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data && type == XA_CARDINAL && format == 32) {
    const long* values = reinterpret_cast<const long*>(data);
    words.assign(values, values + count);
  }
  if (data) XFree(data);
  return words;
}

Screen_Rect Intersection(const Screen_Rect& a, const Screen_Rect& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width);
  const int bottom = std::min(a.y + a.height, b.y + b.height);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace

Screen_Rect Primary_Work_Area() {
  const Screen_Rect primary = Primary_Monitor();
  Display* display = X_Connection();
  if (!display || !Window_Manager_Runs(display)) return primary;
  const std::vector<long> current =
      Root_Cardinals(display, "_NET_CURRENT_DESKTOP", 1);
  const long desktop = current.empty() ? 0 : current[0];
  const std::vector<long> areas =
      Root_Cardinals(display, "_NET_WORKAREA", 4 * (desktop + 1));
  if (desktop < 0 || areas.size() < 4 * static_cast<std::size_t>(desktop + 1))
    return primary;
  const long* area = &areas[4 * desktop];
  const Screen_Rect work = Intersection(
      primary, {static_cast<int>(area[0]), static_cast<int>(area[1]),
                static_cast<int>(area[2]), static_cast<int>(area[3])});
  // A work area that leaves nothing of the monitor is not one to go by.
  return work.width > 0 && work.height > 0 ? work : primary;
}

}  // namespace sdl_backend
