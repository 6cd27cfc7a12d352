// A real X server for tests: Xorg with the dummy video driver, at depth 24,
// which changes display modes through RandR as a desktop's server does.
// Xvfb offers one mode only and so hides what a mode change does.
#pragma once

#include <string>

#include "harness/x_servers/x_server_process.h"

namespace harness {

// The desktops the dummy driver is set up for. The first two start with one
// 1024x768 monitor; the second leaves the screen room (2048 x 768) for
// another monitor beside it, which RandR can add at run time. The HiDPI one
// is a 2048x1536 monitor, a laptop's at scale 2.
enum class Xorg_Desktop { kOneMonitor, kRoomForTwoMonitors, kHiDpi };

class Xorg_Server {
 public:
  explicit Xorg_Server(Xorg_Desktop desktop = Xorg_Desktop::kOneMonitor);
  ~Xorg_Server();
  Xorg_Server(const Xorg_Server&) = delete;
  Xorg_Server& operator=(const Xorg_Server&) = delete;

  // Why Xorg cannot run on this machine, or empty when it can.
  static std::string Unavailable();

  // ":N", or empty when the server could not be started.
  const std::string& display() const { return server_.display; }
  // The server's process id, for what it costs; -1 when it did not start.
  pid_t pid() const { return server_.process ? server_.process->pid() : -1; }
  // Points DISPLAY at this server for this process and its children.
  void Export() const;
  // The server's log, for failure messages.
  std::string Log() const;

 private:
  std::string log_path_;
  X_Server_Process server_;
};

}  // namespace harness
