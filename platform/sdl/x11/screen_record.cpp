// Who holds the screen at a changed mode, and the desktop's own mode to give
// back, kept on the X server itself as two properties of the root window.
// Every viewer on the server reads and writes them with the server grabbed,
// so they always agree; and they go with the server, where a file would
// outlive it.
//
//   _QUARNEL_SCREEN_HOLDERS  the holders: one window each, made by the
//                            holder's display guardian on its own
//                            connection, so that it goes when they do
//   _QUARNEL_DESKTOP_MODE    the desktop as the user last set it: every
//                            monitor's mode and place, and the screen's size
//
// The first holder records the desktop as it is then, so whatever the user
// changed while no viewer's mode was in force is the desktop's own. The last
// one to let go puts it back; a holder that lets go while another still
// holds changes nothing under it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/sdl/x11/x11.h"

namespace {

constexpr long kRecordVersion = 1;

struct Crtc_Setting {
  RRCrtc crtc;
  RRMode mode;
  int x, y;
  Rotation rotation;
  std::vector<RROutput> outputs;
};

struct Desktop_Mode {
  int width, height, mm_width, mm_height;
  std::vector<Crtc_Setting> crtcs;
};

Atom Holders_Atom(Display* display) {
  return XInternAtom(display, "_QUARNEL_SCREEN_HOLDERS", False);
}

Atom Record_Atom(Display* display) {
  return XInternAtom(display, "_QUARNEL_DESKTOP_MODE", False);
}

// The screen's size now. Xlib's DisplayWidth and DisplayHeight keep the
// size the connection was opened with.
void Read_Screen_Size(Display* display, int* width, int* height) {
  Window root;
  int x, y;
  unsigned int w = 0, h = 0, border, depth;
  XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &w, &h,
               &border, &depth);
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
}

Desktop_Mode Read_Desktop_Mode(Display* display) {
  const int screen = DefaultScreen(display);
  Desktop_Mode desktop{0,
                       0,
                       DisplayWidthMM(display, screen),
                       DisplayHeightMM(display, screen),
                       {}};
  Read_Screen_Size(display, &desktop.width, &desktop.height);
  XRRScreenResources* resources =
      XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (!resources) return desktop;
  for (int i = 0; i < resources->ncrtc; ++i) {
    XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
    if (!info) continue;
    desktop.crtcs.push_back({resources->crtcs[i],
                             info->mode,
                             info->x,
                             info->y,
                             info->rotation,
                             {info->outputs, info->outputs + info->noutput}});
    XRRFreeCrtcInfo(info);
  }
  XRRFreeScreenResources(resources);
  return desktop;
}

std::vector<long> Encoded(const Desktop_Mode& desktop) {
  std::vector<long> words = {
      kRecordVersion,    desktop.width,
      desktop.height,    desktop.mm_width,
      desktop.mm_height, static_cast<long>(desktop.crtcs.size())};
  for (const Crtc_Setting& crtc : desktop.crtcs) {
    words.insert(words.end(),
                 {static_cast<long>(crtc.crtc), static_cast<long>(crtc.mode),
                  crtc.x, crtc.y, static_cast<long>(crtc.rotation),
                  static_cast<long>(crtc.outputs.size())});
    for (RROutput output : crtc.outputs)
      words.push_back(static_cast<long>(output));
  }
  return words;
}

// The record, unless it is missing or not one this code wrote.
std::optional<Desktop_Mode> Decoded(const std::vector<long>& words) {
  std::size_t at = 0;
  const auto next = [&](long* word) {
    if (at >= words.size()) return false;
    *word = words[at++];
    return true;
  };
  long version, width, height, mm_width, mm_height, count;
  if (!next(&version) || version != kRecordVersion || !next(&width) ||
      !next(&height) || !next(&mm_width) || !next(&mm_height) ||
      !next(&count) || count < 0)
    return std::nullopt;
  Desktop_Mode desktop{static_cast<int>(width),
                       static_cast<int>(height),
                       static_cast<int>(mm_width),
                       static_cast<int>(mm_height),
                       {}};
  for (long i = 0; i < count; ++i) {
    long crtc, mode, x, y, rotation, outputs;
    if (!next(&crtc) || !next(&mode) || !next(&x) || !next(&y) ||
        !next(&rotation) || !next(&outputs) || outputs < 0)
      return std::nullopt;
    Crtc_Setting setting{static_cast<RRCrtc>(crtc),
                         static_cast<RRMode>(mode),
                         static_cast<int>(x),
                         static_cast<int>(y),
                         static_cast<Rotation>(rotation),
                         {}};
    for (long j = 0; j < outputs; ++j) {
      long output;
      if (!next(&output)) return std::nullopt;
      setting.outputs.push_back(static_cast<RROutput>(output));
    }
    desktop.crtcs.push_back(setting);
  }
  return desktop;
}

std::vector<long> Read_Property(Display* display, Atom name, Atom type) {
  Atom actual_type;
  int format;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::vector<long> words;
  if (XGetWindowProperty(display, DefaultRootWindow(display), name, 0, 65536,
                         False, type, &actual_type, &format, &count, &remaining,
                         &data) == Success &&
      data && actual_type == type && format == 32) {
    const long* values = reinterpret_cast<const long*>(data);
    words.assign(values, values + count);
  }
  if (data) XFree(data);
  return words;
}

void Write_Property(Display* display, Atom name, Atom type,
                    const std::vector<long>& words) {
  if (words.empty()) {
    XDeleteProperty(display, DefaultRootWindow(display), name);
    return;
  }
  XChangeProperty(display, DefaultRootWindow(display), name, type, 32,
                  PropModeReplace,
                  reinterpret_cast<const unsigned char*>(words.data()),
                  static_cast<int>(words.size()));
}

// A holder lives while its window does. The caller ignores X errors, as a
// window that has gone answers with one.
bool Window_Exists(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) != 0;
}

std::vector<long> Live_Holders(Display* display) {
  std::vector<long> holders =
      Read_Property(display, Holders_Atom(display), XA_WINDOW);
  holders.erase(std::remove_if(holders.begin(), holders.end(),
                               [display](long holder) {
                                 return !Window_Exists(
                                     display, static_cast<Window>(holder));
                               }),
                holders.end());
  return holders;
}

void Set_Screen_Size(Display* display, int width, int height,
                     const Desktop_Mode& desktop) {
  int current_width, current_height;
  Read_Screen_Size(display, &current_width, &current_height);
  if (width == current_width && height == current_height) return;
  const int mm_width = desktop.mm_width * width / std::max(desktop.width, 1);
  const int mm_height =
      desktop.mm_height * height / std::max(desktop.height, 1);
  XRRSetScreenSize(display, DefaultRootWindow(display), width, height,
                   std::max(mm_width, 1), std::max(mm_height, 1));
}

void Set_Crtc(Display* display, XRRScreenResources* resources,
              const Crtc_Setting& crtc) {
  std::vector<RROutput> outputs = crtc.outputs;
  XRRSetCrtcConfig(display, resources, crtc.crtc, CurrentTime, crtc.x, crtc.y,
                   crtc.mode, crtc.rotation, outputs.data(),
                   static_cast<int>(outputs.size()));
}

// The monitors set as wanted. The screen first grows to hold both the
// current and the wanted monitors, so that every step is a valid
// configuration, then takes the wanted size.
void Apply(Display* display, const Desktop_Mode& wanted) {
  int width, height;
  Read_Screen_Size(display, &width, &height);
  Set_Screen_Size(display, std::max(wanted.width, width),
                  std::max(wanted.height, height), wanted);
  XRRScreenResources* resources =
      XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (resources) {
    const Desktop_Mode now = Read_Desktop_Mode(display);
    for (const Crtc_Setting& crtc : wanted.crtcs) {
      const auto same = std::find_if(
          now.crtcs.begin(), now.crtcs.end(), [&crtc](const Crtc_Setting& c) {
            return c.crtc == crtc.crtc && c.mode == crtc.mode &&
                   c.x == crtc.x && c.y == crtc.y &&
                   c.rotation == crtc.rotation && c.outputs == crtc.outputs;
          });
      if (same == now.crtcs.end()) Set_Crtc(display, resources, crtc);
    }
    XRRFreeScreenResources(resources);
  }
  Set_Screen_Size(display, wanted.width, wanted.height, wanted);
}

// The primary monitor's CRTC: RandR's primary output's, or the lit one at the
// screen's origin where none is marked primary.
RRCrtc Primary_Crtc(Display* display, XRRScreenResources* resources,
                    const Desktop_Mode& now) {
  if (const RROutput primary =
          XRRGetOutputPrimary(display, DefaultRootWindow(display))) {
    XRROutputInfo* output = XRRGetOutputInfo(display, resources, primary);
    const RRCrtc crtc = output ? output->crtc : None;
    if (output) XRRFreeOutputInfo(output);
    if (crtc) return crtc;
  }
  for (const Crtc_Setting& crtc : now.crtcs)
    if (crtc.mode != None && crtc.x == 0 && crtc.y == 0) return crtc.crtc;
  return None;
}

// A mode of this size that the CRTC's first output offers, or None.
RRMode Offered_Mode(Display* display, XRRScreenResources* resources,
                    const Crtc_Setting& crtc, int width, int height) {
  if (crtc.outputs.empty()) return None;
  XRROutputInfo* output = XRRGetOutputInfo(display, resources, crtc.outputs[0]);
  if (!output) return None;
  RRMode found = None;
  for (int i = 0; i < output->nmode && !found; ++i)
    for (int j = 0; j < resources->nmode; ++j)
      if (resources->modes[j].id == output->modes[i] &&
          static_cast<int>(resources->modes[j].width) == width &&
          static_cast<int>(resources->modes[j].height) == height)
        found = output->modes[i];
  XRRFreeOutputInfo(output);
  return found;
}

// Mode size of a RandR mode.
void Mode_Size(XRRScreenResources* resources, RRMode mode, int* width,
               int* height) {
  for (int j = 0; j < resources->nmode; ++j)
    if (resources->modes[j].id == mode) {
      *width = static_cast<int>(resources->modes[j].width);
      *height = static_cast<int>(resources->modes[j].height);
    }
}

// The desktop with the primary monitor at a mode of this size, the others
// as they are, and the screen just large enough for them all.
std::optional<Desktop_Mode> With_Primary_At(Display* display,
                                            const Desktop_Mode& now, int width,
                                            int height) {
  XRRScreenResources* resources =
      XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (!resources) return std::nullopt;
  const RRCrtc primary = Primary_Crtc(display, resources, now);
  std::optional<Desktop_Mode> wanted = now;
  wanted->width = wanted->height = 1;
  for (Crtc_Setting& crtc : wanted->crtcs) {
    if (crtc.crtc == primary) {
      crtc.mode = Offered_Mode(display, resources, crtc, width, height);
      if (!crtc.mode) wanted.reset();
    }
    if (!wanted || crtc.mode == None) continue;
    int w = 0, h = 0;
    Mode_Size(resources, crtc.mode, &w, &h);
    if (crtc.rotation & (RR_Rotate_90 | RR_Rotate_270)) std::swap(w, h);
    wanted->width = std::max(wanted->width, crtc.x + w);
    wanted->height = std::max(wanted->height, crtc.y + h);
  }
  if (!primary) wanted.reset();
  XRRFreeScreenResources(resources);
  return wanted;
}

// Where the pointer is, if it is on the primary monitor's area.
std::optional<XPoint> Pointer_On(Display* display, const XRectangle& area) {
  Window root, child;
  int x, y, window_x, window_y;
  unsigned int buttons;
  if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y,
                     &window_x, &window_y, &buttons) ||
      x < area.x || y < area.y || x >= area.x + area.width ||
      y >= area.y + area.height)
    return std::nullopt;
  return XPoint{static_cast<short>(x), static_cast<short>(y)};
}

XRectangle Primary_Area(Display* display, const Desktop_Mode& desktop) {
  XRRScreenResources* resources =
      XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  XRectangle area = {0, 0, 0, 0};
  if (!resources) return area;
  const RRCrtc primary = Primary_Crtc(display, resources, desktop);
  for (const Crtc_Setting& crtc : desktop.crtcs)
    if (crtc.crtc == primary) {
      int w = 0, h = 0;
      Mode_Size(resources, crtc.mode, &w, &h);
      area = {static_cast<short>(crtc.x), static_cast<short>(crtc.y),
              static_cast<unsigned short>(w), static_cast<unsigned short>(h)};
    }
  XRRFreeScreenResources(resources);
  return area;
}

// Changes the monitors. As on Windows, a pointer on the primary monitor
// stays there, within its new size: the X server would move it to another
// monitor while the primary is switched.
void Apply_Keeping_Pointer(Display* display, const Desktop_Mode& now,
                           const Desktop_Mode& wanted) {
  const XRectangle before = Primary_Area(display, now);
  const std::optional<XPoint> pointer = Pointer_On(display, before);
  Apply(display, wanted);
  if (!pointer) return;
  const XRectangle after = Primary_Area(display, wanted);
  if (!after.width || !after.height) return;
  const int x = std::min<int>(pointer->x, after.x + after.width - 1);
  const int y = std::min<int>(pointer->y, after.y + after.height - 1);
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
}

}  // namespace

namespace sdl_layer {

bool Take_Screen(_XDisplay* display, unsigned long holder, int width,
                 int height) {
  XGrabServer(display);
  std::vector<long> holders = Live_Holders(display);
  const Desktop_Mode now = Read_Desktop_Mode(display);
  if (holders.empty())
    Write_Property(display, Record_Atom(display), XA_CARDINAL, Encoded(now));
  const std::optional<Desktop_Mode> wanted =
      With_Primary_At(display, now, width, height);
  if (wanted) {
    if (std::find(holders.begin(), holders.end(), static_cast<long>(holder)) ==
        holders.end())
      holders.push_back(static_cast<long>(holder));
    Apply_Keeping_Pointer(display, now, *wanted);
  } else if (holders.empty()) {
    Write_Property(display, Record_Atom(display), XA_CARDINAL, {});
  }
  Write_Property(display, Holders_Atom(display), XA_WINDOW, holders);
  XUngrabServer(display);
  XSync(display, False);
  return wanted.has_value();
}

void Release_Screen(_XDisplay* display, unsigned long holder) {
  XGrabServer(display);
  std::vector<long> holders = Live_Holders(display);
  const auto mine =
      std::find(holders.begin(), holders.end(), static_cast<long>(holder));
  if (mine != holders.end()) {
    holders.erase(mine);
    if (holders.empty()) {
      const std::optional<Desktop_Mode> desktop =
          Decoded(Read_Property(display, Record_Atom(display), XA_CARDINAL));
      if (desktop)
        Apply_Keeping_Pointer(display, Read_Desktop_Mode(display), *desktop);
      Write_Property(display, Record_Atom(display), XA_CARDINAL, {});
    }
    Write_Property(display, Holders_Atom(display), XA_WINDOW, holders);
  }
  XUngrabServer(display);
  XSync(display, False);
}

}  // namespace sdl_layer
