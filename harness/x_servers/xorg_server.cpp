/*
 * Runs Xorg under the dummy driver with one of three configs set at build time, logging to a fresh
 * temporary file that the object removes once the server has ended. Unavailable checks the two
 * files Xorg needs, so a test can skip rather than fail.
 */
#include "harness/x_servers/xorg_server.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "harness/x_servers/x_server_process.h"

namespace harness {

namespace {

const char kXorg[] = "/usr/lib/xorg/Xorg";
const char kDummyDriver[] = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

}  // namespace

std::string Xorg_Server::Unavailable() {
  if (access(kXorg, X_OK) != 0)
    return "Xorg is not installed (Debian: xserver-xorg-core)";
  if (access(kDummyDriver, R_OK) != 0)
    return "Xorg's dummy driver is not installed "
           "(Debian: xserver-xorg-video-dummy)";
  return "";
}

Xorg_Server::Xorg_Server(Xorg_Desktop desktop) {
  const char* config = desktop == Xorg_Desktop::kRoomForTwoMonitors
                           ? QUARNEL_XORG_TWO_MONITOR_CONFIG
                       : desktop == Xorg_Desktop::kHiDpi
                           ? QUARNEL_XORG_HIDPI_CONFIG
                           : QUARNEL_XORG_CONFIG;
  // mkstemp only reserves a unique name; the descriptor is closed and Xorg writes the log itself
  // through -logfile.
  char log_path[] = "/tmp/quarnel-xorg-XXXXXX";
  const int fd = mkstemp(log_path);
  if (fd >= 0) close(fd);
  log_path_ = log_path;
  server_ =
      Start_X_Server({kXorg, "-config", config, "-noreset", "-nolisten", "tcp",
                      "-logfile", log_path_, "-novtswitch", "-sharevts"});
}

Xorg_Server::~Xorg_Server() {
  server_.process.reset();  // the server ends before its log goes
  std::remove(log_path_.c_str());
}

void Xorg_Server::Export() const { setenv("DISPLAY", display().c_str(), 1); }

std::string Xorg_Server::Log() const { return Read_Whole_File(log_path_); }

}  // namespace harness
