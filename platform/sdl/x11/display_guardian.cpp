// The display guardian: a small process that changes the display mode for
// the program and puts the desktop's own mode back if the program ends while
// its mode is still in force, however it ends: a crash, SIGKILL, a lost
// terminal. Windows does the same for every process that changed the mode.
// Which viewers hold the screen, and the desktop's own mode, are kept on
// the X server (screen_record.cpp); the guardian's window there stands for
// its program, and goes with the guardian.
//
// The program talks to it over a socket pair:
//   'T' width height  take the screen at a mode of that size (two bytes
//                     each, little end first); answered 'A', or 'F' when
//                     the mode could not be set
//   'X'               let go of it, putting the desktop's own mode back
//                     unless another viewer holds the screen too; answered
//                     'A' (as the program's mode ends, or from a crash
//                     handler before the program dies)
// The guardian learns that the program has ended from the socket closing;
// it then lets go of the screen if it held it, and ends. The program learns
// the same of a guardian that has gone (a user who ended a stray
// quarnel-guard): it gives back what that one left, through a new guardian,
// and goes on with the new one.
//
// It starts with the program, before the first question: as it starts, it
// gives back the desktop that Quarnel processes all killed at once left
// changed, if nothing has changed the screen since.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <vector>

#include "platform/sdl/x11/x11.h"

namespace {

constexpr char kTake = 'T';
constexpr char kLetGo = 'X';
constexpr char kDone = 'A';
constexpr char kFailed = 'F';
constexpr char kReady = 'R';
constexpr int kGuardianChannel = 3;  // the guardian's end, once it runs
constexpr int kStartTimeoutMs = 3000;
constexpr int kAnswerTimeoutMs = 3000;

int channel = -1;  // the program's end; -1 while no guardian runs
pid_t guardian = -1;

// A request the server refuses must not end the guardian before it has
// tried the rest.
int Ignore_X_Error(Display*, XErrorEvent*) { return 0; }

// A server that has gone has no mode left to restore: end without a word.
int End_Quietly(Display*) { _exit(0); }

bool Send(int fd, const char* bytes, std::size_t count) {
  return send(fd, bytes, count, MSG_NOSIGNAL) == static_cast<ssize_t>(count);
}

bool Send(int fd, char word) { return Send(fd, &word, 1); }

bool Receive(int fd, char* word, int timeout_ms) {
  pollfd ready = {fd, POLLIN, 0};
  return poll(&ready, 1, timeout_ms) == 1 && recv(fd, word, 1, 0) == 1;
}

// Reads the whole count, waiting as long as it takes; false once the
// program has ended.
bool Receive_All(int fd, unsigned char* bytes, std::size_t count) {
  for (std::size_t got = 0; got < count;) {
    const ssize_t now = recv(fd, bytes + got, count - got, 0);
    if (now < 0 && errno == EINTR) continue;
    if (now <= 0) return false;
    got += static_cast<std::size_t>(now);
  }
  return true;
}

// Serves the program's requests until it ends; whether it holds the screen
// then.
bool Serve(Display* display) {
  bool holding = false;
  for (;;) {
    unsigned char word;
    if (!Receive_All(kGuardianChannel, &word, 1)) return holding;
    if (word == kTake) {
      unsigned char size[4];
      if (!Receive_All(kGuardianChannel, size, sizeof size)) return holding;
      const int width = size[0] | size[1] << 8;
      const int height = size[2] | size[3] << 8;
      const bool taken = sdl_backend::Take_Screen(display, width, height);
      holding = holding || taken;
      Send(kGuardianChannel, taken ? kDone : kFailed);
    } else if (word == kLetGo) {
      if (holding) sdl_backend::Release_Screen(display);
      holding = false;
      Send(kGuardianChannel, kDone);
    }
  }
}

// The guardian's own life, in the child. It keeps only its end of the
// channel: an X connection or a socket of the program's held open here
// would keep the program's windows on the desktop after it ended.
[[noreturn]] void Guard(int end) {
  const int kept = fcntl(end, F_DUPFD, kGuardianChannel + 1);
  dup2(kept, kGuardianChannel);
  closefrom(kGuardianChannel + 1);
  setsid();  // a job-wide kill or a closed terminal must not end it first
  prctl(PR_SET_NAME, "quarnel-guard");
  for (int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE})
    std::signal(signal_number, SIG_IGN);
  for (int signal_number : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
    std::signal(signal_number, SIG_DFL);

  Display* display = XOpenDisplay(nullptr);
  if (!display) _exit(1);
  XSetErrorHandler(Ignore_X_Error);
  XSetIOErrorHandler(End_Quietly);
  // The window that stands for the program among the screen's holders: it
  // goes with this connection, however the guardian ends.
  sdl_backend::Make_Screen_Holder(display);
  sdl_backend::Settle_Abandoned_Screen(display);
  Send(kGuardianChannel, kReady);
  // The program has ended. Whether or not this guardian ever held the
  // screen, it may be the last of Quarnel's here: the holders that died
  // before it (a viewer and its guardian killed) left the mode to it.
  if (Serve(display))
    sdl_backend::Release_Screen(display);
  else
    sdl_backend::Settle_Abandoned_Screen(display);
  XCloseDisplay(display);
  _exit(0);
}

// Why a guardian could not be started, for the user: a guardian that ended
// could not open the display; one that is still busy (another client
// holding the server grabbed) did not answer in time.
const char* Why_Not_Ready(int end, pid_t child) {
  if (child < 0) return "it could not be started (fork failed)";
  pollfd ready = {end, POLLIN, 0};
  const int answered = poll(&ready, 1, kStartTimeoutMs);
  char word = 0;
  if (answered == 0) return "it did not answer within 3 seconds";
  if (answered == 1 && recv(end, &word, 1, 0) == 1 && word == kReady)
    return nullptr;
  return "it could not open the X display";
}

// Starts a guardian; nullptr once it runs, else why it does not.
const char* Start_Guardian() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return "it could not be started (no socket pair)";
  guardian = fork();
  if (guardian == 0) {
    close(ends[0]);
    Guard(ends[1]);
  }
  close(ends[1]);
  if (const char* why = Why_Not_Ready(ends[0], guardian)) {
    close(ends[0]);
    if (guardian > 0) {
      kill(guardian, SIGKILL);  // it may still be waiting for the server
      waitpid(guardian, nullptr, 0);
    }
    guardian = -1;
    return why;
  }
  channel = ends[0];
  return nullptr;
}

// Whether the guardian has gone: its end of the channel is closed. One that
// is only slow to answer (the server grabbed by another) is still there.
bool Guardian_Has_Gone() {
  pollfd ready = {channel, POLLIN, 0};
  char byte;
  return poll(&ready, 1, 0) == 1 &&
         ((ready.revents & (POLLHUP | POLLERR)) ||
          recv(channel, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0);
}

void Forget_Guardian() {
  close(channel);
  waitpid(guardian, nullptr, 0);  // its channel closed as it ended
  channel = -1;
  guardian = -1;
}

bool Ask_To_Take(int width, int height) {
  const char request[] = {
      kTake, static_cast<char>(width & 0xff), static_cast<char>(width >> 8),
      static_cast<char>(height & 0xff), static_cast<char>(height >> 8)};
  char answer = 0;
  return Send(channel, request, sizeof request) &&
         Receive(channel, &answer, kAnswerTimeoutMs) && answer == kDone;
}

// Whether the guardian answered; async-signal-safe.
bool Ask_To_Let_Go() {
  char answer;
  return Send(channel, kLetGo) && Receive(channel, &answer, kAnswerTimeoutMs);
}

}  // namespace

namespace sdl_backend {

void Start_Display_Guardian() {
  if (channel < 0) Start_Guardian();
}

bool Take_Screen_At(int width, int height) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (channel < 0)
      if (const char* why = Start_Guardian()) {
        Report_Refusal("ChangeDisplaySettingsA",
                       "starting the display guardian", why);
        return false;
      }
    if (Ask_To_Take(width, height)) return true;
    if (!Guardian_Has_Gone()) return false;
    Forget_Guardian();  // and take the screen through a new one
  }
  return false;
}

void Let_Go_Of_Screen() {
  if (channel < 0 || Ask_To_Let_Go() || !Guardian_Has_Gone()) return;
  // The new guardian, starting, gives back what the old one left.
  Forget_Guardian();
  Start_Guardian();
}

void Let_Go_Of_Screen_Now() {
  if (channel >= 0) Ask_To_Let_Go();
}

}  // namespace sdl_backend
