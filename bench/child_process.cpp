/*
 * Starts a loop program as a child, reads its standard output as key=value lines into a
 * Child_Result, then waits for it and records whether it exited with 0 and its peak RSS. Number
 * reads a value back as a double, giving 0 for a missing key.
 */
#include "bench/child_process.h"

#include <cstdlib>
#include <sstream>

#include "bench/loop_runner.h"
#include "harness/processes/child_process.h"

namespace bench {
namespace {

// Splits at the first '=', so a value may hold further '='; lines without one are skipped, and a
// repeated key keeps its last value.
std::map<std::string, std::string> Parse_Lines(const std::string& text) {
  std::map<std::string, std::string> values;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto equals = line.find('=');
    if (equals != std::string::npos)
      values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

}  // namespace

double Child_Result::Number(const std::string& key) const {
  const auto found = values.find(key);
  return found == values.end() ? 0.0 : std::atof(found->second.c_str());
}

Child_Result Run_Child(const std::vector<std::string>& command) {
  Child_Result result;
  harness::Child_Setup setup;
  setup.capture_output = true;
  // Its standard error stays the driver's, where a failing loop says why.
  setup.error_to_parent = true;
  // Taken before the child starts, so the driver's start-up time, first_swap_ns minus this,
  // includes creating the process.
  result.started_ns = Monotonic_Ns();
  harness::Child_Process child(command, setup);
  if (child.pid() <= 0) return result;
  result.values = Parse_Lines(child.Read_Output());
  const std::optional<int> code = child.Wait_For_Exit(60);
  child.Stop();
  // Only an exit code of 0 counts; a wait that returns no code leaves ok false.
  result.ok = code == 0;
  result.peak_rss_kib = child.Usage().ru_maxrss;
  return result;
}

}  // namespace bench
