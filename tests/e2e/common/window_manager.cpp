#include "tests/e2e/common/window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "tests/e2e/common/x_desktop.h"

namespace e2e {

namespace {

// A window manager that follows the EWMH names its check window on the root.
bool Manages_The_Screen() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type;
  int format;
  unsigned long count, remaining;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1,
                         False, XA_WINDOW, &type, &format, &count, &remaining,
                         &data) == Success &&
      count == 1;
  if (data) XFree(data);
  XCloseDisplay(display);
  return found;
}

}  // namespace

Window_Manager::Window_Manager()
    : openbox_(std::vector<std::string>{"openbox", "--sm-disable"}) {
  if (openbox_.pid() <= 0) {
    problem_ = "could not start openbox";
    return;
  }
  if (!Poll(10, Manages_The_Screen)) {
    problem_ = openbox_.Has_Ended() ? "openbox ended at start"
                                    : "openbox did not take the screen";
  }
}

}  // namespace e2e

namespace e2e {

bool Window_Manager::End_By(int signal_number) {
  openbox_.Signal(signal_number);
  return openbox_.Wait_For_Exit(5).has_value();
}

}  // namespace e2e
