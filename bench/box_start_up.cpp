#include "bench/box_start_up.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <ctime>
#include <optional>

#include "harness/processes/child_process.h"

namespace bench {
namespace {

constexpr char kQuestion[] = "Start FullScreen?";
constexpr double kGiveUpSeconds = 10;

// Windows come and go between listing them and asking after them.
int Ignore_X_Error(Display*, XErrorEvent*) { return 0; }

double Now_Ms() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

bool Is_Shown_Question(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) ||
      attributes.map_state != IsViewable)
    return false;
  // SDL names its box in UTF-8, which XFetchName does not read.
  XTextProperty name;
  if (!XGetWMName(display, window, &name)) return false;
  const bool named =
      name.value &&
      std::strcmp(reinterpret_cast<const char*>(name.value), kQuestion) == 0;
  if (name.value) XFree(name.value);
  return named;
}

// Whether a top-level window of the question's name is on the screen now.
bool Question_Shown(Display* display) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent,
                  &children, &count))
    return false;
  bool shown = false;
  for (unsigned i = 0; i < count && !shown; ++i)
    shown = Is_Shown_Question(display, children[i]);
  if (children) XFree(children);
  return shown;
}

// Milliseconds from the start to the question shown; nothing when it
// never was. The viewer is ended at once: the box ends with it.
std::optional<double> Time_One(Display* display, const std::string& viewer,
                               bool scaled) {
  harness::Child_Setup setup;
  setup.environment = {
      {"GDK_SCALE", scaled ? std::optional<std::string>("2") : std::nullopt}};
  // The last run's box may outlive its program by a moment.
  for (const double since = Now_Ms(); Question_Shown(display);)
    if (Now_Ms() - since > kGiveUpSeconds * 1e3) return std::nullopt;
  const double started = Now_Ms();
  harness::Child_Process run({viewer}, setup);
  while (Now_Ms() - started < kGiveUpSeconds * 1e3) {
    if (Question_Shown(display)) return Now_Ms() - started;
    if (run.Has_Ended()) return std::nullopt;
    const timespec pause = {0, 500000};  // half a millisecond
    nanosleep(&pause, nullptr);
  }
  return std::nullopt;
}

}  // namespace

Box_Start_Ups Time_Box_Start_Ups(const std::string& viewer, int runs) {
  Box_Start_Ups figures;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return figures;
  const auto previous_handler = XSetErrorHandler(Ignore_X_Error);
  bool shown = true;
  for (int run = 0; run < runs && shown; ++run) {
    // Which box goes first alternates, as with the loops.
    for (const bool scaled : {run % 2 == 1, run % 2 == 0}) {
      const std::optional<double> ms = Time_One(display, viewer, scaled);
      shown = shown && ms.has_value();
      if (ms) (scaled ? figures.gtk_box_ms : figures.sdl_box_ms).push_back(*ms);
    }
  }
  XSetErrorHandler(previous_handler);
  XCloseDisplay(display);
  return shown ? figures : Box_Start_Ups{};
}

}  // namespace bench
