// The mouse's own motion, as XInput 2 reports it on the backend's X connection.
//
// SDL gathers the same raw motion for its relative mouse mode, but drops a
// report whose time and motion equal the one before it, taking it for a copy
// its own pointer grab makes. A mouse that reports more often than once a
// millisecond sends such pairs all the time, and each of them is motion.
// The backend's connection holds no grab, hears each report once, and so can
// count every one.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cmath>

#include "platform/sdl/x11/x11.h"

namespace {

struct Heard_Motion {
  int opcode = 0;       // XInput's, once known to have raw motion for us
  bool known = false;   // whether the server has been asked
  double x = 0, y = 0;  // heard and not yet taken, in pixels
};

Heard_Motion& Heard() {
  static Heard_Motion heard;
  return heard;
}

// XInput's major opcode where the server sends raw motion to clients that
// do not grab the pointer (from version 2.1 on), or 0.
int Raw_Motion_Opcode(Display* display) {
  int opcode = 0, first_event = 0, first_error = 0;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &first_event,
                       &first_error))
    return 0;
  int major = 2, minor = 1;
  if (XIQueryVersion(display, &major, &minor) != Success ||
      major * 100 + minor < 201)
    return 0;
  return opcode;
}

void Select_Raw_Motion(Display* display, bool on) {
  unsigned char bits[XIMaskLen(XI_RawMotion)] = {};
  if (on) XISetMask(bits, XI_RawMotion);
  XIEventMask mask;
  mask.deviceid = XIAllMasterDevices;  // each motion once, not per device
  mask.mask_len = sizeof bits;
  mask.mask = bits;
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  XFlush(display);
}

// Adds a report's first two axes, the pointer's x and y. Its values come
// packed, one for each axis its mask names.
void Add(const XIRawEvent& report, Heard_Motion& heard) {
  const double* value = report.raw_values;
  const int axes = report.valuators.mask_len * 8;
  for (int axis = 0; axis < 2 && axis < axes; ++axis) {
    if (!XIMaskIsSet(report.valuators.mask, axis)) continue;
    (axis == 0 ? heard.x : heard.y) += *value++;
  }
}

// Takes the raw motion that has come, leaving other events queued for
// whoever waits for them.
void Gather(Display* display, Heard_Motion& heard) {
  XEvent event;
  while (XCheckTypedEvent(display, GenericEvent, &event)) {
    XGenericEventCookie& cookie = event.xcookie;
    if (cookie.extension != heard.opcode || !XGetEventData(display, &cookie))
      continue;
    if (cookie.evtype == XI_RawMotion)
      Add(*static_cast<const XIRawEvent*>(cookie.data), heard);
    XFreeEventData(display, &cookie);
  }
}

}  // namespace

namespace sdl_backend {

bool Hear_Raw_Motion(bool on) {
  Heard_Motion& heard = Heard();
  Display* display = X_Connection();
  if (!display) return false;
  if (!heard.known) {
    heard.opcode = Raw_Motion_Opcode(display);
    heard.known = true;
  }
  if (!heard.opcode) return false;
  Select_Raw_Motion(display, on);
  Gather(display, heard);  // what came before is no motion of this hold
  heard.x = heard.y = 0;
  return true;
}

POINT Take_Raw_Motion() {
  Heard_Motion& heard = Heard();
  POINT motion = {0, 0};
  Display* display = X_Connection();
  if (!display || !heard.opcode) return motion;
  Gather(display, heard);
  // Whole pixels only; a fraction waits for the motion that completes it.
  const double whole_x = std::trunc(heard.x), whole_y = std::trunc(heard.y);
  heard.x -= whole_x;
  heard.y -= whole_y;
  motion.x = static_cast<LONG>(whole_x);
  motion.y = static_cast<LONG>(whole_y);
  return motion;
}

}  // namespace sdl_backend
