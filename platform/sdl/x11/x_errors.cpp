// X protocol errors. Xlib's default handler ends the program on the first
// one, with Xlib's own words, though most are harmless here (a window
// manager that has not framed the window yet refusing a focus request, a
// request racing a window's end). The backend notes each kind once on
// standard error and carries on. An error on one of the backend's own live
// windows is different: another program destroyed that window, and the
// viewer ends as when its connection is closed, with exit code 1; its
// guardian gives the display mode back.
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/sdl/x11/x11.h"

namespace {

constexpr int kExitWindowDestroyed = 1;

// The kinds already noted: the error, and the request it answered.
struct Error_Kind {
  unsigned char error_code, request_code, minor_code;
};
constexpr int kKindsNoted = 64;
Error_Kind noted[kKindsNoted];
int noted_count = 0;

bool Noted_Before(const XErrorEvent& error) {
  for (int i = 0; i < noted_count; ++i)
    if (noted[i].error_code == error.error_code &&
        noted[i].request_code == error.request_code &&
        noted[i].minor_code == error.minor_code)
      return true;
  if (noted_count < kKindsNoted)
    noted[noted_count++] = {error.error_code, error.request_code,
                            error.minor_code};
  return false;
}

void Say(const char* message) {
  const ssize_t written = write(STDERR_FILENO, message, std::strlen(message));
  static_cast<void>(written);
}

// Xlib names errors and core requests from its own tables: no request to
// the server, which an error handler may not make.
void Note(Display* display, const XErrorEvent& error) {
  char error_text[128] = "", number[16], request[64] = "";
  XGetErrorText(display, error.error_code, error_text, sizeof error_text);
  std::snprintf(number, sizeof number, "%d", error.request_code);
  XGetErrorDatabaseText(display, "XRequest", number, "", request,
                        sizeof request);
  char line[320];
  std::snprintf(line, sizeof line,
                "Quarnel: the X server refused a request (%s; request %d.%d%s%s"
                ", on 0x%lx); carrying on.\n",
                error_text, error.request_code, error.minor_code,
                request[0] ? ": " : "", request, error.resourceid);
  Say(line);
}

int Survive(Display* display, XErrorEvent* error) {
  const bool window_gone =
      error->error_code == BadWindow || error->error_code == BadDrawable;
  if (window_gone && sdl_backend::Is_Own_Live_Window(error->resourceid)) {
    Say("Quarnel: another program destroyed Quarnel's window; ending.\n");
    _exit(kExitWindowDestroyed);
  }
  if (!Noted_Before(*error)) Note(display, *error);
  return 0;
}

}  // namespace

namespace sdl_backend {

void Survive_X_Errors() { XSetErrorHandler(Survive); }

}  // namespace sdl_backend
