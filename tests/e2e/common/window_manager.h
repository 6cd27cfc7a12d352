// A real window manager (openbox) on the test's X server: it frames,
// places and focuses windows, and its close button asks a window to close.
#pragma once

#include <string>

#include "tests/support/processes/child_process.h"

namespace e2e {

class Window_Manager {
 public:
  Window_Manager();  // on DISPLAY; waits until it manages the screen
  Window_Manager(const Window_Manager&) = delete;
  Window_Manager& operator=(const Window_Manager&) = delete;

  // Kills it with this signal, as a crash or the user would, and waits
  // until it has gone.
  bool End_By(int signal_number);

  // Empty when it runs; else what went wrong.
  const std::string& problem() const { return problem_; }

 private:
  test_support::Child_Process openbox_;  // ends with the object
  std::string problem_;
};

}  // namespace e2e
