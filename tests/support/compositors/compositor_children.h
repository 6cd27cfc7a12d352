// The processes a private desktop is made of: each started in a process
// group of its own that dies with the test, however the test ends.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/processes/child_process.h"

namespace test_support {

class Desktop_Children {
 public:
  Desktop_Children() = default;
  ~Desktop_Children() { Stop_All(); }
  Desktop_Children(const Desktop_Children&) = delete;
  Desktop_Children& operator=(const Desktop_Children&) = delete;

  // Starts the command, which is killed should the test end first; its
  // process id, or -1. Its output goes to the end of the setup's file.
  pid_t Start(const std::vector<std::string>& command,
              harness::Child_Setup setup = {});
  // Whether the process started by Start is still running.
  bool Running(pid_t pid);
  // Ends every group, newest first.
  void Stop_All();

 private:
  std::vector<std::unique_ptr<harness::Child_Process>> children_;
};

// An XWayland server that a compositor started: its display and the
// authority file its clients need (empty when it asks for none).
struct Xwayland_Server {
  std::string display;
  std::string authority;
};
// The XWayland server among the descendants of `ancestor`, or among the
// orphans that come to this process, if any yet.
Xwayland_Server Find_Xwayland_Of(pid_t ancestor);
// Waits until the display takes our connections.
bool Wait_For_X_Connection(const Xwayland_Server& server, double seconds);
// Waits until some client of the server owns this selection (a settings
// manager's "_XSETTINGS_S0").
bool Wait_For_Selection_Owner(const Xwayland_Server& server,
                              const std::string& selection, double seconds);

// A folder of our own for a desktop's sockets and logs, mode 0700.
std::string Make_Runtime_Dir(const char* name);

}  // namespace test_support
