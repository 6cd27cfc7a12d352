// Another program's window on the test's X server, on a connection of its
// own: something for the focus to go to, as an xterm beside the viewer.
#pragma once

#include <string>

struct _XDisplay;

namespace e2e {

class Other_Window {
 public:
  // Maps a window of this size at (x, y) on DISPLAY.
  Other_Window(int x, int y, int width, int height);
  ~Other_Window();
  Other_Window(const Other_Window&) = delete;
  Other_Window& operator=(const Other_Window&) = delete;

  // Empty when the window is up; else what went wrong.
  const std::string& problem() const { return problem_; }

  // Asks the window manager to activate it, as a click on it or Alt+Tab
  // would (without one, sets the focus itself), and waits until it has the
  // keyboard focus.
  bool Take_Focus(double seconds = 5);

 private:
  bool Has_Focus() const;

  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;
  std::string problem_;
};

}  // namespace e2e
