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

// A window manager that follows the EWMH names its check window on the root
// once it is ready.
bool Names_Itself(Display* display) {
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
  return found;
}

bool refused = false;
int Note_Refusal(Display*, XErrorEvent*) {
  refused = true;
  return 0;
}

// Every window manager has the root's windows' requests redirected to it,
// which X grants one client alone: asking for it too is refused. Asked
// with the server grabbed, so that no other client's window comes to us in
// the moment we might hold it.
bool Redirects_The_Root(Display* display) {
  const Window root = DefaultRootWindow(display);
  XGrabServer(display);
  XSync(display, False);
  refused = false;
  const auto previous = XSetErrorHandler(Note_Refusal);
  XSelectInput(display, root, SubstructureRedirectMask);
  XSync(display, False);
  const bool taken = refused;
  XSelectInput(display, root, NoEventMask);
  XSync(display, False);
  XSetErrorHandler(previous);
  XUngrabServer(display);
  XSync(display, False);
  return taken;
}

// Ready: named on the root, or, for one that follows no EWMH (xmonad),
// redirecting the root's windows.
bool Manages_The_Screen(bool follows_ewmh) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const bool ready =
      follows_ewmh ? Names_Itself(display) : Redirects_The_Root(display);
  XCloseDisplay(display);
  return ready;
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

// herbstluftwm's stock autostart starts a panel: this one starts nothing,
// and leaves every setting at herbstluftwm's own defaults.
void Write_Herbstluftwm_Autostart(const std::string& path) {
  std::ofstream(path) << "#!/bin/sh\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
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
    case Window_Manager_Kind::kAwesome:
      return {"awesome"};
    case Window_Manager_Kind::kHerbstluftwm: {
      const std::string autostart = home + "/herbstluftwm-autostart";
      Write_Herbstluftwm_Autostart(autostart);
      return {"herbstluftwm", "--autostart", autostart};
    }
    case Window_Manager_Kind::kMatchbox:
      return {"matchbox-window-manager"};
    case Window_Manager_Kind::kXmonad:
      return {"xmonad"};
    case Window_Manager_Kind::kDwm:
      return {"dwm"};
    case Window_Manager_Kind::kBspwm:
      return {"bspwm"};
    case Window_Manager_Kind::kEvilwm:
      return {"evilwm"};
  }
  return {};
}

// Every place a window manager keeps or looks for files of the user's is
// in its home; the system's own configuration, where it has one (awesome's
// rc.lua), is read from the system's folder alone.
harness::Child_Setup Setup_For(const std::string& home) {
  harness::Child_Setup setup;
  setup.environment = {{"HOME", home},
                       {"XDG_CONFIG_HOME", home + "/config"},
                       {"XDG_CACHE_HOME", home + "/cache"},
                       {"XDG_DATA_HOME", home + "/data"},
                       {"XDG_STATE_HOME", home + "/state"},
                       {"XDG_CONFIG_DIRS", "/etc/xdg"},
                       {"XDG_RUNTIME_DIR", home},
                       {"BSPWM_SOCKET", home + "/bspwm-socket"}};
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
    case Window_Manager_Kind::kAwesome:
      return "awesome";
    case Window_Manager_Kind::kHerbstluftwm:
      return "herbstluftwm";
    case Window_Manager_Kind::kMatchbox:
      return "matchbox";
    case Window_Manager_Kind::kXmonad:
      return "xmonad";
    case Window_Manager_Kind::kDwm:
      return "dwm";
    case Window_Manager_Kind::kBspwm:
      return "bspwm";
    case Window_Manager_Kind::kEvilwm:
      return "evilwm";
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
  const bool follows_ewmh = kind != Window_Manager_Kind::kXmonad;
  if (!Poll(10, [&] { return Manages_The_Screen(follows_ewmh); })) {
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
