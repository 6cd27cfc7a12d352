// Preloaded into the viewer by tests that need its display guardian at one
// exact moment; other processes run as they would.
//   QUARNEL_TEST_STOP_AFTER_CRTC_CHANGE=N  the guardian holds still just
//       after its Nth CRTC change, when the monitors show the change and
//       nothing after it has reached the server (XRRSetCrtcConfig waits for
//       the server's reply, so the change is in force when it returns). It
//       takes the name "quarnel-held" meanwhile, for the test to find and
//       kill it; one that no test kills goes on after 20 s rather than keep
//       the server grabbed for good.
//   QUARNEL_TEST_GUARDIAN_GRAB_WAIT_MS=M  each server grab of the guardian
//       waits so long first, as it would while another client held the
//       server grabbed.
#include <X11/extensions/Xrandr.h>
#include <dlfcn.h>
#include <sys/prctl.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

bool Is_Guardian() {
  char name[17] = {};
  prctl(PR_GET_NAME, name);
  return std::strcmp(name, "quarnel-guard") == 0;
}

void Wait_Before_Grab() {
  const char* wait_ms = std::getenv("QUARNEL_TEST_GUARDIAN_GRAB_WAIT_MS");
  if (!wait_ms || !Is_Guardian()) return;
  const long ms = std::atol(wait_ms);
  timespec wait = {ms / 1000, (ms % 1000) * 1000000};
  while (nanosleep(&wait, &wait) != 0) {
  }
}

void Change_Made() {
  static int changes = 0;
  const char* stop_after = std::getenv("QUARNEL_TEST_STOP_AFTER_CRTC_CHANGE");
  if (!stop_after || !Is_Guardian() || ++changes != std::atoi(stop_after))
    return;
  prctl(PR_SET_NAME, "quarnel-held");
  timespec wait = {20, 0};
  while (nanosleep(&wait, &wait) != 0) {
  }
  prctl(PR_SET_NAME, "quarnel-guard");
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

extern "C" int XGrabServer(Display* display) {
  using Real = int (*)(Display*);
  static const Real real =
      reinterpret_cast<Real>(dlsym(RTLD_NEXT, "XGrabServer"));
  Wait_Before_Grab();
  return real(display);
}
