// The X connection going away under the viewer. Either the X server ended
// (the user logged out, or the compositor and its XWayland crashed), or the
// server closed the viewer's connection while it runs on (xkill, a window
// manager's force-quit). Xlib's own handler calls exit(), which runs the
// other libraries' exit handlers against the dead connection: freeglut's
// closes it, which exits again, and SDL's then waits forever for an event
// the server will never send, spinning a core. The viewer ends at once
// instead, running no exit handler, and says which of the two happened. The
// desktop's mode went with a server that ended; where the server runs on,
// the display guardian sees the program end and puts the mode back.
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/x11/x11.h"

namespace {

constexpr int kExitDisplayLost = 1;
constexpr int kAnswerTimeoutMs = 1000;

// The display number of a local display name (":0", ":1.0", "unix:2"), or
// -1 for one on another host, which is not looked for.
int Local_Display_Number(const char* name) {
  if (!name) return -1;
  if (std::strncmp(name, "unix:", 5) == 0) name += 4;
  if (name[0] != ':' || name[1] < '0' || name[1] > '9') return -1;
  return std::atoi(name + 1);
}

// A connection to the local X server's socket, abstract or in the file
// system as the server offers it; -1 when neither takes it.
int Connect_To_Local_Server(int number) {
  char path[64];
  const int length =
      std::snprintf(path, sizeof path, "/tmp/.X11-unix/X%d", number);
  for (bool abstract : {true, false}) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path, length);
    const socklen_t size = static_cast<socklen_t>(
        offsetof(sockaddr_un, sun_path) + length + (abstract ? 1 : 0));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0)
      return fd;
    close(fd);
  }
  return -1;
}

// Whether an X server still answers at the program's display: one that is
// ending may still take a connection, but it no longer answers the opening
// request (whether it would then accept the client or refuse it).
bool Server_Still_Answers() {
  const int fd =
      Connect_To_Local_Server(Local_Display_Number(getenv("DISPLAY")));
  if (fd < 0) return false;
  // Byte order 'l', protocol 11.0, no authorisation.
  const unsigned char opening[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  bool answered = false;
  if (send(fd, opening, sizeof opening, MSG_NOSIGNAL) ==
      static_cast<ssize_t>(sizeof opening)) {
    pollfd ready = {fd, POLLIN, 0};
    char status;
    answered =
        poll(&ready, 1, kAnswerTimeoutMs) == 1 && recv(fd, &status, 1, 0) == 1;
  }
  close(fd);
  return answered;
}

void Say(const char* message) {
  const ssize_t written = write(STDERR_FILENO, message, std::strlen(message));
  static_cast<void>(written);
}

// Plain system calls only: Xlib may be anywhere in its own state.
int End_Now(Display*) {
  if (Server_Still_Answers())
    Say("Quarnel: the X server closed Quarnel's connection while it runs on "
        "(its window was killed, by xkill or the window manager); "
        "ending.\n");
  else
    Say("Quarnel: the X display has gone away (the X server ended); "
        "ending.\n");
  _exit(kExitDisplayLost);
}

}  // namespace

namespace sdl_backend {

void End_When_Display_Lost() {
  XSetIOErrorHandler(End_Now);
  // A write to the dead server's socket would otherwise end the program by
  // SIGPIPE, with no word of why; ignored, the write fails and Xlib calls
  // the handler above.
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace sdl_backend
