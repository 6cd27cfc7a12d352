#include "tests/e2e/common/window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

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

std::string Made_Home() {
  char path[] = "/tmp/quarnel-wm-XXXXXX";
  return mkdtemp(path) ? path : "";
}

// i3 without a configuration of its own would start its configuration
// wizard, and its default one starts a bar: this one has neither. The first
// line tells i3 the file is of its current format. Without borders a lone
// window's tile is the whole monitor.
constexpr char kI3Config[] =
    "# i3 config file (v4)\n"
    "font pango:monospace 8\n"
    "default_border none\n"
    "default_floating_border none\n"
    "focus_follows_mouse no\n";

// fluxbox's resource file, where it finds one, with what it lacks taken
// from its defaults. Its style's wallpaper is left out: where no wallpaper
// setter is installed (a bare Debian 13), fluxbox shows an error window
// instead, which takes the focus.
void Write_Fluxbox_Init(const std::string& home, const std::string& more) {
  const std::string folder = home + "/.fluxbox";
  std::filesystem::create_directory(folder);
  std::ofstream(folder + "/overlay") << "background: none\n";
  std::ofstream(folder + "/init")
      << "session.configVersion: 13\n"
      << "session.styleOverlay: " << folder << "/overlay\n"
      << more;
}

std::vector<std::string> Command_For(Window_Manager_Kind kind,
                                     const std::string& home) {
  if (home.empty()) return {"true"};  // no place for its files: not started
  switch (kind) {
    case Window_Manager_Kind::kOpenbox:
      return {"openbox", "--sm-disable"};
    case Window_Manager_Kind::kFluxbox:
      Write_Fluxbox_Init(home, "");
      return {"fluxbox"};
    case Window_Manager_Kind::kFluxboxNotFocusingNewWindows:
      Write_Fluxbox_Init(home, "session.screen0.focusNewWindows: false\n");
      return {"fluxbox"};
    case Window_Manager_Kind::kI3: {
      const std::string config = home + "/i3-config";
      std::ofstream(config) << kI3Config;
      return {"i3", "-c", config};
    }
  }
  return {};
}

harness::Child_Setup Setup_For(const std::string& home) {
  harness::Child_Setup setup;
  setup.environment = {{"HOME", home},
                       {"XDG_CONFIG_HOME", home + "/config"},
                       {"XDG_RUNTIME_DIR", home}};
  return setup;
}

}  // namespace

const char* Name_Of(Window_Manager_Kind kind) {
  switch (kind) {
    case Window_Manager_Kind::kOpenbox:
      return "openbox";
    case Window_Manager_Kind::kFluxbox:
      return "fluxbox";
    case Window_Manager_Kind::kFluxboxNotFocusingNewWindows:
      return "fluxbox_not_focusing_new_windows";
    case Window_Manager_Kind::kI3:
      return "i3";
  }
  return "";
}

Window_Manager::Window_Manager(Window_Manager_Kind kind)
    : home_(Made_Home()), process_(Command_For(kind, home_), Setup_For(home_)) {
  const std::string name = Name_Of(kind);
  if (home_.empty()) {
    problem_ = "could not make a home for " + name;
    return;
  }
  if (process_.pid() <= 0) {
    problem_ = "could not start " + name;
    return;
  }
  if (!Poll(10, Manages_The_Screen)) {
    problem_ = process_.Has_Ended() ? name + " ended at start"
                                    : name + " did not take the screen";
  }
}

Window_Manager::~Window_Manager() {
  process_.Stop();
  std::error_code ignored;
  if (!home_.empty()) std::filesystem::remove_all(home_, ignored);
}

}  // namespace e2e

namespace e2e {

bool Window_Manager::End_By(int signal_number) {
  process_.Signal(signal_number);
  return process_.Wait_For_Exit(5).has_value();
}

}  // namespace e2e
