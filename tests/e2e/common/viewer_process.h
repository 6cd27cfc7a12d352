// The real viewer, run as a child process.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "harness/processes/child_process.h"

namespace e2e {

class Viewer_Process {
 public:
  // Starts the command (the viewer, or a runner and the viewer); with
  // with_display false, it runs with no DISPLAY at all.
  explicit Viewer_Process(const std::vector<std::string>& command,
                          bool with_display = true);
  // With a library of the test's preloaded into it (and its children), and
  // these variables set for it.
  Viewer_Process(
      const std::vector<std::string>& command, const std::string& preload,
      const std::vector<std::pair<std::string, std::string>>& variables);
  ~Viewer_Process();  // kills the viewer and whatever it started in its group
  Viewer_Process(const Viewer_Process&) = delete;
  Viewer_Process& operator=(const Viewer_Process&) = delete;

  // The exit code, once the viewer has ended within the time given.
  std::optional<int> Wait_For_Exit(double seconds = 10);
  // Sends the viewer a signal.
  void Signal(int signal_number);
  // Ctrl+C in a terminal: SIGINT to the viewer's whole process group (it has
  // one of its own, as a shell's job does).
  void Interrupt_Job();
  // The viewer's process id, which is also its process group's.
  pid_t Process_Id() const { return process_.pid(); }
  // What the viewer wrote on standard error so far.
  std::string Errors() const;

 private:
  std::string error_path_;
  harness::Child_Process process_;
};

}  // namespace e2e
