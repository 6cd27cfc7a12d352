// The monitors of the X screen as RandR shows them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace e2e {

// A lit monitor: its output, where it stands on the screen and its mode.
struct Monitor {
  std::string output;
  int x, y, width, height;
  bool primary;
  bool operator==(const Monitor& other) const {
    return output == other.output && x == other.x && y == other.y &&
           width == other.width && height == other.height &&
           primary == other.primary;
  }
};

std::ostream& operator<<(std::ostream& out, const Monitor& monitor);

// The monitors lit now, in RandR's order of outputs.
std::vector<Monitor> Monitors();
// One line for a failure message.
std::string Described(const std::vector<Monitor>& monitors);

}  // namespace e2e
