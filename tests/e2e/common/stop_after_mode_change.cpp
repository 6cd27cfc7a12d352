// Preloaded into the viewer by tests that kill it at one exact moment: the
// display guardian stops itself (SIGSTOP) just after its Nth CRTC change
// has been made (QUARNEL_TEST_STOP_AFTER_CRTC_CHANGE=N), the moment when
// the monitors show the change and nothing after it has reached the
// server. XRRSetCrtcConfig waits for the server's reply, so the change is
// in force when it returns. Other processes run as they would.
#include <X11/extensions/Xrandr.h>
#include <dlfcn.h>
#include <sys/prctl.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

bool Is_Guardian() {
  char name[17] = {};
  prctl(PR_GET_NAME, name);
  return std::strcmp(name, "quarnel-guard") == 0;
}

void Change_Made() {
  static int changes = 0;
  const char* stop_after = std::getenv("QUARNEL_TEST_STOP_AFTER_CRTC_CHANGE");
  if (stop_after && Is_Guardian() && ++changes == std::atoi(stop_after))
    std::raise(SIGSTOP);
}

}  // namespace

extern "C" Status XRRSetCrtcConfig(Display* display,
                                   XRRScreenResources* resources, RRCrtc crtc,
                                   Time timestamp, int x, int y, RRMode mode,
                                   Rotation rotation, RROutput* outputs,
                                   int noutputs) {
  using Real = Status (*)(Display*, XRRScreenResources*, RRCrtc, Time, int, int,
                          RRMode, Rotation, RROutput*, int);
  static const Real real =
      reinterpret_cast<Real>(dlsym(RTLD_NEXT, "XRRSetCrtcConfig"));
  const Status status = real(display, resources, crtc, timestamp, x, y, mode,
                             rotation, outputs, noutputs);
  Change_Made();
  return status;
}
