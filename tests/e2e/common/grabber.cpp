// Another program's grab, as a screen locker or a window switcher takes it:
// grabs the keyboard and the pointer on the root window (only the pointer,
// given "pointer"), says so with a property on the root
// (_QUARNEL_TEST_GRAB), and holds them until SIGTERM.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {

volatile sig_atomic_t ending = 0;

void End(int) { ending = 1; }

bool Grab(Display* display, bool keyboard) {
  const Window root = DefaultRootWindow(display);
  return (!keyboard ||
          XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync,
                        CurrentTime) == GrabSuccess) &&
         XGrabPointer(display, root, False, PointerMotionMask, GrabModeAsync,
                      GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  const bool keyboard = !(argc > 1 && std::strcmp(argv[1], "pointer") == 0);
  std::signal(SIGTERM, End);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  bool grabbed = false;
  for (int attempt = 0; attempt < 50 && !grabbed; ++attempt) {
    grabbed = Grab(display, keyboard);
    if (!grabbed) usleep(100000);
  }
  if (!grabbed) return 2;
  const Atom marker = XInternAtom(display, "_QUARNEL_TEST_GRAB", False);
  const long one = 1;
  XChangeProperty(display, DefaultRootWindow(display), marker, XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&one),
                  1);
  XSync(display, False);
  while (!ending) usleep(20000);
  XDeleteProperty(display, DefaultRootWindow(display), marker);
  XUngrabPointer(display, CurrentTime);
  XUngrabKeyboard(display, CurrentTime);
  XCloseDisplay(display);
  return 0;
}
