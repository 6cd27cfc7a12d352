// The X screen's monitors, read and set through RandR.
#include "platform/sdl/x11/screen_settings.h"

#include <algorithm>

namespace sdl_backend {
namespace {

// The screen's size now. Xlib's DisplayWidth and DisplayHeight keep the
// size the connection was opened with.
void Read_Screen_Size(Display* display, int* width, int* height) {
  // The root window's geometry is the screen's current size. The sizes start at zero, so a failed
  // query reads as a 0 by 0 screen.
  Window root;
  int x, y;
  unsigned int w = 0, h = 0, border, depth;
  XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &w, &h,
               &border, &depth);
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
}

// The server's current RandR resources, or null. Every caller frees a non-null result with
// XRRFreeScreenResources.
XRRScreenResources* Resources(Display* display) {
  return XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
}

// Does nothing when the size is already set. The physical size keeps the desktop's millimetres per
// pixel: a desktop 1920 pixels and 508 mm wide, set to 2560 pixels, gets 508*2560/1920 = 677 mm.
// The max with 1 keeps a zero-sized desktop from dividing by zero, and keeps the millimetres at
// least 1.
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

// The outputs are copied because XRRSetCrtcConfig takes a non-const pointer. With CurrentTime the
// change does not depend on the configuration's timestamp. A mode of None with no outputs turns
// the CRTC off.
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
  // Going from 1920x1080 to 1280x1024, the screen stays 1920x1080 (each axis's larger value) while
  // the CRTCs change, then shrinks to 1280x1024.
  Set_Screen_Size(display, std::max(wanted.width, width),
                  std::max(wanted.height, height), wanted);
  if (XRRScreenResources* resources = Resources(display)) {
    // The desktop is read again after growing, so that CRTCs already as wanted are left untouched.
    // A wanted CRTC the server did not report is set anyway.
    const Desktop_Mode now = Read_Desktop_Mode(display);
    for (const Crtc_Setting& crtc : wanted.crtcs) {
      const Crtc_Setting* current = now.Crtc(crtc.crtc);
      if (!current || *current != crtc) Set_Crtc(display, resources, crtc);
    }
    XRRFreeScreenResources(resources);
  }
  Set_Screen_Size(display, wanted.width, wanted.height, wanted);
}

// The primary monitor's CRTC: RandR's primary output's, or the lit one at the
// screen's origin where none is marked primary.
RRCrtc Primary_Crtc(Display* display, XRRScreenResources* resources,
                    const Desktop_Mode& now) {
  // A primary output that is off has no CRTC, so the search falls through to the lit CRTC at the
  // origin. The first such CRTC in the server's order is the one used.
  if (const RROutput primary =
          XRRGetOutputPrimary(display, DefaultRootWindow(display))) {
    XRROutputInfo* output = XRRGetOutputInfo(display, resources, primary);
    const RRCrtc crtc = output ? output->crtc : None;
    if (output) XRRFreeOutputInfo(output);
    if (crtc) return crtc;
  }
  // Only a lit CRTC counts: one set to mode None at 0,0 is skipped.
  for (const Crtc_Setting& crtc : now.crtcs)
    if (crtc.mode != None && crtc.x == 0 && crtc.y == 0) return crtc.crtc;
  return None;
}

bool Output_Offers(Display* display, XRRScreenResources* resources,
                   RROutput output, RRMode mode) {
  // An output whose info can't be read offers nothing.
  XRROutputInfo* info = XRRGetOutputInfo(display, resources, output);
  if (!info) return false;
  const bool offered = std::find(info->modes, info->modes + info->nmode,
                                 mode) != info->modes + info->nmode;
  XRRFreeOutputInfo(info);
  return offered;
}

// A mode of this size that the CRTC's first output offers, in the output's
// order of preference, or None.
RRMode Offered_Mode(Display* display, XRRScreenResources* resources,
                    const Crtc_Setting& crtc, int width, int height) {
  // Only the first output is asked. Its modes are tried in its own order, each looked up in the
  // server's mode list by id. The first one whose unrotated size matches ends the outer loop.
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

// The size a CRTC covers on the screen at this mode: none for a mode the
// server does not have.
bool Covered_Size(XRRScreenResources* resources, const Crtc_Setting& crtc,
                  int* width, int* height) {
  for (int j = 0; j < resources->nmode; ++j)
    if (resources->modes[j].id == crtc.mode) {
      *width = static_cast<int>(resources->modes[j].width);
      *height = static_cast<int>(resources->modes[j].height);
      // A quarter turn swaps the axes: a 1920x1080 mode at 90 degrees covers 1080 wide by 1920
      // high.
      if (crtc.rotation & (RR_Rotate_90 | RR_Rotate_270))
        std::swap(*width, *height);
      return true;
    }
  return false;
}

// The smallest screen that holds every lit CRTC.
void Fit_Screen(XRRScreenResources* resources, Desktop_Mode* desktop) {
  // Starts at 1 by 1, so with every CRTC off the screen is 1x1. CRTCs that are off, or at a mode
  // the server lacks, add nothing. A CRTC at x 1920 showing a 1280-wide mode needs a width of
  // 3200.
  desktop->width = desktop->height = 1;
  for (const Crtc_Setting& crtc : desktop->crtcs) {
    int w = 0, h = 0;
    if (crtc.mode == None || !Covered_Size(resources, crtc, &w, &h)) continue;
    desktop->width = std::max(desktop->width, crtc.x + w);
    desktop->height = std::max(desktop->height, crtc.y + h);
  }
}

// Where the pointer is, if it is on the primary monitor's area.
std::optional<XPoint> Pointer_On(Display* display, const XRectangle& area) {
  Window root, child;
  int x, y, window_x, window_y;
  unsigned int buttons;
  // XQueryPointer fails when the pointer is on another screen. The bounds are half-open, so an
  // area of zero width or height never holds the pointer.
  if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y,
                     &window_x, &window_y, &buttons) ||
      x < area.x || y < area.y || x >= area.x + area.width ||
      y >= area.y + area.height)
    return std::nullopt;
  return XPoint{static_cast<short>(x), static_cast<short>(y)};
}

XRectangle Primary_Area(Display* display, const Desktop_Mode& desktop) {
  // An empty area is returned when there are no resources or no primary CRTC. A primary at a mode
  // the server lacks also keeps a zero size, since Covered_Size leaves w and h at 0.
  XRRScreenResources* resources = Resources(display);
  XRectangle area = {0, 0, 0, 0};
  if (!resources) return area;
  if (const Crtc_Setting* primary =
          desktop.Crtc(Primary_Crtc(display, resources, desktop))) {
    int w = 0, h = 0;
    Covered_Size(resources, *primary, &w, &h);
    area = {static_cast<short>(primary->x), static_cast<short>(primary->y),
            static_cast<unsigned short>(w), static_cast<unsigned short>(h)};
  }
  XRRFreeScreenResources(resources);
  return area;
}

bool Has_Crtc(XRRScreenResources* resources, RRCrtc crtc) {
  return std::find(resources->crtcs, resources->crtcs + resources->ncrtc,
                   crtc) != resources->crtcs + resources->ncrtc;
}

bool Has_Output(XRRScreenResources* resources, RROutput output) {
  return std::find(resources->outputs, resources->outputs + resources->noutput,
                   output) != resources->outputs + resources->noutput;
}

// The low four bits are the rotations of 0, 90, 180 and 270 degrees, and the next two are the
// reflections. Exactly one rotation bit must be set and nothing above the reflections. For
// example, 0x12 (90 degrees, reflected in X) passes, while 0x3 fails.
bool Is_One_Rotation(Rotation rotation) {
  const Rotation turn = rotation & 0xf;
  return (rotation & ~0x3f) == 0 && turn != 0 && (turn & (turn - 1)) == 0;
}

bool Server_Has_Crtc(Display* display, XRRScreenResources* resources,
                     const Crtc_Setting& crtc) {
  // A CRTC that is off must have no outputs. A lit one needs at least one output, a mode the
  // server knows, and every output listed by the server and offering that mode.
  if (!Has_Crtc(resources, crtc.crtc) || !Is_One_Rotation(crtc.rotation))
    return false;
  if (crtc.mode == None) return crtc.outputs.empty();
  int w, h;
  if (crtc.outputs.empty() || !Covered_Size(resources, crtc, &w, &h))
    return false;
  return std::all_of(
      crtc.outputs.begin(), crtc.outputs.end(), [&](RROutput output) {
        return Has_Output(resources, output) &&
               Output_Offers(display, resources, output, crtc.mode);
      });
}

}  // namespace

// The first CRTC with this id, as a pointer into crtcs. It stays valid only while that vector is
// unchanged.
const Crtc_Setting* Desktop_Mode::Crtc(RRCrtc id) const {
  for (const Crtc_Setting& crtc : crtcs)
    if (crtc.crtc == id) return &crtc;
  return nullptr;
}

Desktop_Mode Read_Desktop_Mode(Display* display) {
  const int screen = DefaultScreen(display);
  // The millimetres come from Xlib's screen info, while the pixel size is read anew below. Without
  // resources the result has no CRTCs. A CRTC whose info can't be read is left out, and the rest
  // keep the server's order.
  Desktop_Mode desktop{0,
                       0,
                       DisplayWidthMM(display, screen),
                       DisplayHeightMM(display, screen),
                       {}};
  Read_Screen_Size(display, &desktop.width, &desktop.height);
  XRRScreenResources* resources = Resources(display);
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

Time Last_Configuration_Change(Display* display) {
  XRRScreenResources* resources = Resources(display);
  // CurrentTime is returned when the resources can't be read.
  if (!resources) return CurrentTime;
  const Time changed = resources->timestamp;
  XRRFreeScreenResources(resources);
  return changed;
}

std::optional<Desktop_Mode> With_Primary_At(Display* display,
                                            const Desktop_Mode& now, int width,
                                            int height) {
  XRRScreenResources* resources = Resources(display);
  if (!resources) return std::nullopt;
  // Only the primary's mode changes. Its place and every other CRTC stay as in `now`, and
  // Fit_Screen then sets the size, which may shrink a screen larger than its monitors. With no
  // primary CRTC, or no mode of that size, the result is none.
  std::optional<Desktop_Mode> wanted = now;
  const RRCrtc primary = Primary_Crtc(display, resources, now);
  Crtc_Setting* crtc = nullptr;
  for (Crtc_Setting& each : wanted->crtcs)
    if (each.crtc == primary) crtc = &each;
  if (crtc) crtc->mode = Offered_Mode(display, resources, *crtc, width, height);
  if (crtc && crtc->mode)
    Fit_Screen(resources, &*wanted);
  else
    wanted.reset();
  XRRFreeScreenResources(resources);
  return wanted;
}

Desktop_Mode Grown_To_Fit(Display* display, Desktop_Mode desktop) {
  XRRScreenResources* resources = Resources(display);
  if (!resources) return desktop;
  Desktop_Mode fitted = desktop;
  Fit_Screen(resources, &fitted);
  // Only grows, each axis on its own: a 1024x768 screen whose CRTCs need 1920x1080 becomes
  // 1920x1080, while a larger screen keeps its size. The millimetres are left as given.
  desktop.width = std::max(desktop.width, fitted.width);
  desktop.height = std::max(desktop.height, fitted.height);
  XRRFreeScreenResources(resources);
  return desktop;
}

bool Server_Has(Display* display, const Desktop_Mode& desktop) {
  // 32767 is the largest 16-bit signed coordinate, the range of XRectangle's fields used for the
  // primary's area.
  if (desktop.width <= 0 || desktop.height <= 0 || desktop.width > 32767 ||
      desktop.height > 32767 || desktop.crtcs.empty())
    return false;
  XRRScreenResources* resources = Resources(display);
  if (!resources) return false;
  // The counts must match, and each CRTC must be the first with its id. Together these mean each
  // server CRTC is named at most once: with two entries for one id, Crtc finds the first, and the
  // second fails.
  bool has = desktop.crtcs.size() == static_cast<std::size_t>(resources->ncrtc);
  for (std::size_t i = 0; has && i < desktop.crtcs.size(); ++i)
    has = Server_Has_Crtc(display, resources, desktop.crtcs[i]) &&
          desktop.Crtc(desktop.crtcs[i].crtc) == &desktop.crtcs[i];
  XRRFreeScreenResources(resources);
  return has;
}

// Changes the monitors. As on Windows, a pointer on the primary monitor
// stays there, within its new size: the X server would move it to another
// monitor while the primary is switched.
void Apply_Keeping_Pointer(Display* display, const Desktop_Mode& now,
                           const Desktop_Mode& wanted) {
  // The pointer is read before the change. After it, the primary is looked up again on the
  // server's new resources, at its wanted setting.
  const XRectangle before = Primary_Area(display, now);
  const std::optional<XPoint> pointer = Pointer_On(display, before);
  Apply(display, wanted);
  if (!pointer) return;
  const XRectangle after = Primary_Area(display, wanted);
  if (!after.width || !after.height) return;
  // The pointer is clamped into the new area: at 1800,1000 with a primary going to 1280x1024 at
  // the origin, it is warped to 1279,1000.
  const int x = std::min<int>(pointer->x, after.x + after.width - 1);
  const int y = std::min<int>(pointer->y, after.y + after.height - 1);
  // With a source of None and the root as destination, the pointer moves to x,y on the root,
  // wherever it was.
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
}

}  // namespace sdl_backend
