// The X server going away under the viewer: the user logged out, or the
// compositor and its XWayland crashed. Xlib's own handler calls exit(), which
// runs the other libraries' exit handlers against the dead connection:
// freeglut's closes it, which exits again, and SDL's then waits forever for
// an event the server will never send, spinning a core. The viewer ends at
// once instead, running no exit handler. The desktop's mode needs no
// restoring: it went with the server.
#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>

#include "platform/sdl/layer.h"

namespace {

constexpr int kExitDisplayLost = 1;

// Async-signal-safe writing only: Xlib may be anywhere in its own state.
int End_Now(Display*) {
  static const char kMessage[] =
      "Quarnel: the X display has gone away (the X server ended); "
      "ending.\n";
  const ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  static_cast<void>(written);
  _exit(kExitDisplayLost);
}

}  // namespace

namespace sdl_layer {

void End_When_Display_Lost() {
  XSetIOErrorHandler(End_Now);
  // A write to the dead server's socket would otherwise end the program by
  // SIGPIPE, with no word of why; ignored, the write fails and Xlib calls
  // the handler above.
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace sdl_layer
