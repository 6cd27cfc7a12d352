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
//
// While a message box waits, nothing reads the program's connections, and a
// box that finds the display gone ends only its own process: SDL then
// falls back to another kind of box (zenity, which a Wayland compositor
// shows on a new Xwayland or on its own), and the program would wait for
// its answer. A watcher sees the program's connection close meanwhile.
#include <X11/Xlib.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/sdl/x11/x11.h"

namespace {

constexpr int kExitDisplayLost = 1;
constexpr int kAnswerTimeoutMs = 1000;
constexpr int kServerEndMs = 400;
constexpr int kLookEveryMs = 20;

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

// The X server's process, where it runs here, and the program's own: a
// box's process that SDL forks inherits the handler below.
pid_t server_process = 0;
pid_t program_process = 0;

// The first line of a file under /proc, read with plain system calls.
bool Read_Proc(pid_t process, const char* file, char* text, std::size_t size) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/%s", static_cast<int>(process),
                file);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t count = read(fd, text, size - 1);
  close(fd);
  if (count <= 0) return false;
  text[count] = '\0';
  return true;
}

bool Is_Named(pid_t process, const char* name) {
  char comm[32];
  if (!Read_Proc(process, "comm", comm, sizeof comm)) return false;
  comm[std::strcspn(comm, "\n")] = '\0';
  return std::strcmp(comm, name) == 0;
}

pid_t Parent_Of(pid_t process) {
  char stat[512];
  if (!Read_Proc(process, "stat", stat, sizeof stat)) return 0;
  const char* after_name = std::strrchr(stat, ')');
  char state;
  int parent = 0;
  if (!after_name ||
      std::sscanf(after_name + 1, " %c %d", &state, &parent) != 2)
    return 0;
  return parent;
}

// Whether the process has ended: gone, or a zombie that the compositor
// that started it has yet to reap. One whose state this user may not read
// is still there.
bool Has_Ended(pid_t process) {
  if (kill(process, 0) != 0 && errno == ESRCH) return true;
  char stat[512];
  if (!Read_Proc(process, "stat", stat, sizeof stat)) return false;
  const char* after_name = std::strrchr(stat, ')');
  return after_name && after_name[1] == ' ' && after_name[2] == 'Z';
}

// The X server's process: the one at the other end of the connection, or,
// where a Wayland compositor listens for XWayland and hands connections to
// the Xwayland it started, that Xwayland, its one child of the name. None
// where it cannot be told (a connection over TCP, another namespace).
pid_t Find_Server_Process(Display* display) {
  ucred peer = {};
  socklen_t size = sizeof peer;
  if (getsockopt(ConnectionNumber(display), SOL_SOCKET, SO_PEERCRED, &peer,
                 &size) != 0 ||
      peer.pid <= 0)
    return 0;
  if (Is_Named(peer.pid, "Xwayland") || !sdl_backend::On_Xwayland())
    return peer.pid;
  pid_t found = 0;
  int count = 0;
  if (DIR* proc = opendir("/proc")) {
    while (const dirent* entry = readdir(proc)) {
      const pid_t process = std::atoi(entry->d_name);
      if (process > 0 && Parent_Of(process) == peer.pid &&
          Is_Named(process, "Xwayland")) {
        found = process;
        ++count;
      }
    }
    closedir(proc);
  }
  return count == 1 ? found : 0;
}

// Whether the X server's process ends within this time: a server that was
// killed may close its connections a moment before it is seen to end, and
// one that was asked to end closes them first.
bool Server_Ends_Within(int milliseconds) {
  if (server_process <= 0) return false;
  for (int waited = 0;; waited += kLookEveryMs) {
    if (Has_Ended(server_process)) return true;
    if (waited >= milliseconds) return false;
    usleep(kLookEveryMs * 1000);
  }
}

// Whether the X server runs on. Its process is asked first: a compositor
// that starts an Xwayland for each new connection would answer a probe of
// the display with a new one.
bool Server_Runs_On() {
  if (Server_Ends_Within(kServerEndMs)) return false;
  if (server_process <= 0 && sdl_backend::On_Xwayland()) return false;
  return Server_Still_Answers();
}

void Say(const char* message) {
  const ssize_t written = write(STDERR_FILENO, message, std::strlen(message));
  static_cast<void>(written);
}

[[noreturn]] void Say_Why_And_End() {
  if (Server_Runs_On())
    Say("Quarnel: the X server closed Quarnel's connection while it runs on "
        "(its window was killed, by xkill or the window manager); "
        "ending.\n");
  else
    Say("Quarnel: the X display has gone away (the X server ended); "
        "ending.\n");
  _exit(kExitDisplayLost);
}

// Plain system calls only: Xlib may be anywhere in its own state.
int End_Now(Display*) {
  // A box's process ends quietly: the program says what happened.
  if (getpid() != program_process) _exit(kExitDisplayLost);
  Say_Why_And_End();
}

// Watches the program's X connection for its close while a box waits. The
// thread reads nothing from the connection and takes none of Xlib's locks,
// and the box's process is forked only once the thread waits in poll(),
// done with starting: that process finds every lock as it would otherwise.
class Display_Lost_Watch : public sdl_backend::Box_Watch {
 public:
  Display_Lost_Watch(int connection, int wake_reader, int wake_writer)
      : connection_(connection),
        wake_reader_(wake_reader),
        wake_writer_(wake_writer),
        thread_([this] { Watch(); }) {
    while (!watching_) std::this_thread::yield();
  }
  ~Display_Lost_Watch() override {
    const char byte = 0;
    const ssize_t written = write(wake_writer_, &byte, 1);
    static_cast<void>(written);
    thread_.join();
    close(wake_reader_);
    close(wake_writer_);
  }
  Display_Lost_Watch(const Display_Lost_Watch&) = delete;
  Display_Lost_Watch& operator=(const Display_Lost_Watch&) = delete;

 private:
  // Events that arrive are left for the program; only a hang-up wakes this.
  void Watch() {
    pollfd watched[2] = {{connection_, POLLRDHUP, 0},
                         {wake_reader_, POLLIN, 0}};
    watching_ = true;
    while (poll(watched, 2, -1) < 0 && errno == EINTR) {
    }
    if (watched[1].revents == 0 &&
        (watched[0].revents & (POLLRDHUP | POLLHUP | POLLERR)))
      Say_Why_And_End();
  }

  const int connection_, wake_reader_, wake_writer_;
  std::atomic<bool> watching_{false};
  std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace

namespace sdl_backend {

void End_When_Display_Lost() {
  program_process = getpid();
  if (Display* display = X_Connection())
    server_process = Find_Server_Process(display);
  XSetIOErrorHandler(End_Now);
  // A write to the dead server's socket would otherwise end the program by
  // SIGPIPE, with no word of why; ignored, the write fails and Xlib calls
  // the handler above.
  signal(SIGPIPE, SIG_IGN);
}

std::unique_ptr<Box_Watch> Watch_For_Display_Lost() {
  Display* display = X_Connection();
  int wake[2];
  if (!display || pipe2(wake, O_CLOEXEC) != 0) return nullptr;
  return std::make_unique<Display_Lost_Watch>(ConnectionNumber(display),
                                              wake[0], wake[1]);
}

}  // namespace sdl_backend
