// A real window manager on the test's X server: it frames, places and
// focuses windows, and its close button asks a window to close. Each kind
// does so its own way: openbox frames and focuses a window as it maps it;
// fluxbox maps the window inside its frame before the frame itself, so that
// for a moment the window is mapped but not viewable, and may be set to
// leave new windows unfocused (as its menu offers), so that a window has
// the keyboard only if it takes it; i3 tiles, giving a window the whole of
// its tile whatever size it asked for. The others run as they come, each
// with what it does of its own to a full-screen window: awesome puts it
// below its bar; herbstluftwm knows no monitors until told, and matchbox
// none at all, so both lay it over the whole screen; xmonad follows no
// EWMH, and floats a window of fixed size with a border; dwm, bspwm and
// evilwm tile or frame windows each their own way.
#pragma once

#include <string>

#include "harness/processes/child_process.h"

namespace e2e {

enum class Window_Manager_Kind {
  kOpenbox,
  kFluxbox,
  kFluxboxNotFocusingNewWindows,
  kI3,
  kAwesome,
  kHerbstluftwm,
  kMatchbox,
  kXmonad,
  kDwm,
  kBspwm,
  kEvilwm
};

const char* Name_Of(Window_Manager_Kind kind);

class Window_Manager {
 public:
  // On DISPLAY; waits until it manages the screen.
  explicit Window_Manager(
      Window_Manager_Kind kind = Window_Manager_Kind::kOpenbox);
  ~Window_Manager();  // ends it, then removes its files
  Window_Manager(const Window_Manager&) = delete;
  Window_Manager& operator=(const Window_Manager&) = delete;

  // Kills it with this signal, as a crash or the user would, and waits
  // until it has gone.
  bool End_By(int signal_number);

  // Empty when it runs; else what went wrong.
  const std::string& problem() const { return problem_; }

 private:
  // Its home and configuration, of its own: nothing of the user's is read
  // or written. Removed once the process has ended.
  std::string home_;
  harness::Child_Process process_;  // ends with the object
  std::string problem_;
};

}  // namespace e2e
