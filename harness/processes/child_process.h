// Starting a program for a test or a benchmark (an X server, a window
// manager, a desktop, the viewer, a benchmark loop) so that it never
// outlives the process that started it: it runs in a process group of its
// own, which ends with the object, and it gets a signal should the starting
// process end first, however that ends (kill -9 included).
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace harness {

struct Child_Setup {
  // Standard output and standard error go to this file, made anew, or to
  // /dev/null when it is empty. Standard input is always /dev/null.
  std::string output_file;
  // They go to output_file's end instead, so that several children can
  // share one log.
  bool append_output = false;
  // Standard error alone goes to this file when it is not empty, or stays
  // the parent's with error_to_parent.
  std::string error_file;
  bool error_to_parent = false;
  // Standard output goes to a pipe instead, which Read_Output reads.
  bool capture_output = false;
  // Variables set in the child's environment; nullopt removes one.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  // A descriptor the child keeps open under its own number (an X server's
  // -displayfd).
  int inherited_fd = -1;
  // What the child gets should the starting process end before it. Servers end
  // in order on SIGTERM and take their own children with them.
  int death_signal = SIGTERM;
  // What ends the group with the object; SIGKILL follows after
  // stop_seconds if the child is still there.
  int stop_signal = SIGTERM;
  double stop_seconds = 5;
  // Runs the command as this user, in the group of the same number, when
  // it is not 0 (sway refuses to run as root).
  uid_t user = 0;
};

class Child_Process {
 public:
  // Starts the command (looked up on PATH). Must be called on the main
  // thread: the death signal comes when the thread that forked ends.
  explicit Child_Process(const std::vector<std::string>& command,
                         const Child_Setup& setup = {});
  ~Child_Process();  // Stop()
  Child_Process(const Child_Process&) = delete;
  Child_Process& operator=(const Child_Process&) = delete;

  // The process id, which is also its group's; -1 when fork failed.
  pid_t pid() const { return pid_; }
  // Its exit code, or 128 + the signal that ended it, once it has ended
  // within the time given. It stays unreaped until Stop, so that its
  // group's id stays its own.
  std::optional<int> Wait_For_Exit(double seconds);
  bool Has_Ended() { return Wait_For_Exit(0).has_value(); }
  // A signal to the process, or to its whole group; none once it ended.
  void Signal(int signal_number);
  void Signal_Group(int signal_number);
  // Everything it writes on standard output, until it closes it.
  std::string Read_Output();
  // Ends the whole group (stop_signal, then SIGKILL) and reaps the process.
  void Stop();
  // What it used, once stopped.
  const rusage& Usage() const { return usage_; }

 private:
  pid_t pid_ = -1;
  int output_fd_ = -1;
  int stop_signal_ = SIGTERM;
  double stop_seconds_ = 5;
  std::optional<int> exit_code_;
  bool reaped_ = false;
  rusage usage_ = {};
};

// The whole of a file, or "" when it cannot be read.
std::string Read_Whole_File(const std::string& path);

// What a shell command writes on standard output, or "" when it cannot run.
std::string Output_Of(const std::string& command);

// Whether a program of this name is on PATH.
bool On_Path(const std::string& program);

}  // namespace harness
