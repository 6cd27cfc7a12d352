/*
 * Runs Xvfb on one screen of the size asked for, TCP off; the server stops when server_ goes.
 */
#include "harness/x_servers/xvfb_server.h"

#include <cstdlib>

namespace harness {

Xvfb_Server::Xvfb_Server(const std::string& screen) {
  server_ = Start_X_Server(
      {"Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
}

Xvfb_Server::~Xvfb_Server() = default;

void Xvfb_Server::Export() const { setenv("DISPLAY", display().c_str(), 1); }

}  // namespace harness
