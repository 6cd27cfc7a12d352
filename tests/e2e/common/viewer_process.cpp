#include "tests/e2e/common/viewer_process.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace e2e {

namespace {

std::string New_Error_File() {
  char path[] = "/tmp/quarnel-stderr-XXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  return path;
}

harness::Child_Setup Viewer_Setup(const std::string& error_file,
                                  bool with_display,
                                  const std::string& test_preload = "") {
  harness::Child_Setup setup;
  setup.error_file = error_file;
  if (!with_display) setup.environment.push_back({"DISPLAY", std::nullopt});
  // Libraries for the viewer alone to preload: the sanitizer run keeps
  // Mesa's driver loaded this way, so that the leak checker can still
  // place the driver's allocations when the viewer ends.
  std::string preload = test_preload;
  if (const char* run_preload = std::getenv("QUARNEL_VIEWER_PRELOAD"))
    preload += (preload.empty() ? "" : ":") + std::string(run_preload);
  if (!preload.empty()) setup.environment.push_back({"LD_PRELOAD", preload});
  // Should the test process die, the viewer goes at once, without running
  // its own handlers; while the test lives, nothing but the test's own
  // actions ends it, so a crash of the viewer shows as a crash.
  setup.death_signal = SIGKILL;
  setup.stop_signal = SIGKILL;
  setup.stop_seconds = 0;
  return setup;
}

}  // namespace

Viewer_Process::Viewer_Process(const std::vector<std::string>& command,
                               bool with_display)
    : error_path_(New_Error_File()),
      process_(command, Viewer_Setup(error_path_, with_display)) {}

namespace {

harness::Child_Setup With_Variables(
    harness::Child_Setup setup,
    const std::vector<std::pair<std::string, std::string>>& variables) {
  for (const auto& [name, value] : variables)
    setup.environment.push_back({name, value});
  return setup;
}

}  // namespace

Viewer_Process::Viewer_Process(
    const std::vector<std::string>& command, const std::string& preload,
    const std::vector<std::pair<std::string, std::string>>& variables)
    : error_path_(New_Error_File()),
      process_(command, With_Variables(Viewer_Setup(error_path_, true, preload),
                                       variables)) {}

Viewer_Process::~Viewer_Process() {
  process_.Stop();
  std::remove(error_path_.c_str());
}

std::optional<int> Viewer_Process::Wait_For_Exit(double seconds) {
  return process_.Wait_For_Exit(seconds);
}

void Viewer_Process::Signal(int signal_number) {
  process_.Signal(signal_number);
}

void Viewer_Process::Interrupt_Job() { process_.Signal_Group(SIGINT); }

std::string Viewer_Process::Errors() const {
  return harness::Read_Whole_File(error_path_);
}

}  // namespace e2e
