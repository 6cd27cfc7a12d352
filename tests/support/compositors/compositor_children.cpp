#include "tests/support/compositors/compositor_children.h"

#include "harness/processes/poll.h"

#include <X11/Xlib.h>
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace test_support {

namespace {

// The parent of a process, from /proc; 0 when it cannot be read.
pid_t Parent_Of(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The command's name, in parentheses, may hold spaces.
  const size_t after_name = line.rfind(')');
  if (after_name == std::string::npos) return 0;
  std::istringstream rest(line.substr(after_name + 1));
  char state;
  pid_t parent = 0;
  rest >> state >> parent;
  return parent;
}

bool Descends_From(pid_t pid, pid_t ancestor) {
  for (int depth = 0; pid > 1 && depth < 16; ++depth) {
    pid = Parent_Of(pid);
    if (pid == ancestor) return true;
  }
  return false;
}

std::vector<std::string> Command_Line_Of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
  std::vector<std::string> words;
  for (std::string word; std::getline(in, word, '\0');) words.push_back(word);
  return words;
}

}  // namespace

void Desktop_Children::Stop_All() {
  for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
    const pid_t group = (*child)->pid();
    (*child)->Stop();
    // Orphans of the group (an XWayland that sway started through a fork of
    // its own) came to us, and are reaped here.
    while (group > 0 && waitpid(-group, nullptr, WNOHANG) > 0) {
    }
  }
  children_.clear();
}

pid_t Desktop_Children::Start(const std::vector<std::string>& command,
                              harness::Child_Setup setup) {
  // Orphans among the desktop's processes come to this process, not to
  // init, where they could not be told from other programs'.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  setup.death_signal = SIGKILL;
  setup.append_output = true;
  children_.push_back(std::make_unique<harness::Child_Process>(command, setup));
  return children_.back()->pid();
}

bool Desktop_Children::Running(pid_t pid) {
  for (const auto& child : children_)
    if (child->pid() == pid) return !child->Has_Ended();
  return false;
}

Xwayland_Server Find_Xwayland_Of(pid_t ancestor) {
  Xwayland_Server server;
  DIR* proc = opendir("/proc");
  if (!proc) return server;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    // Sway starts XWayland through a fork of its own that ends at once, so
    // XWayland's parent becomes the nearest subreaper: this process.
    if (pid <= 0 ||
        !(Descends_From(pid, ancestor) || Parent_Of(pid) == getpid()))
      continue;
    const std::vector<std::string> words = Command_Line_Of(pid);
    if (words.empty() || words[0].find("Xwayland") == std::string::npos)
      continue;
    for (size_t i = 1; i < words.size(); ++i) {
      if (words[i].size() > 1 && words[i][0] == ':') server.display = words[i];
      if (words[i] == "-auth" && i + 1 < words.size())
        server.authority = words[i + 1];
    }
    if (!server.display.empty()) break;
  }
  closedir(proc);
  return server;
}

namespace {

// A connection to the server with its own authority, whatever the test's
// XAUTHORITY is; nullptr when it takes none now.
Display* Open_Display_Of(const Xwayland_Server& server) {
  const char* previous = std::getenv("XAUTHORITY");
  const std::string kept = previous ? previous : "";
  if (!server.authority.empty())
    setenv("XAUTHORITY", server.authority.c_str(), 1);
  Display* display = XOpenDisplay(server.display.c_str());
  if (previous)
    setenv("XAUTHORITY", kept.c_str(), 1);
  else
    unsetenv("XAUTHORITY");
  return display;
}

}  // namespace

bool Wait_For_X_Connection(const Xwayland_Server& server, double seconds) {
  return harness::Poll(seconds, [&server] {
    Display* display = Open_Display_Of(server);
    if (display) XCloseDisplay(display);
    return display != nullptr;
  });
}

bool Wait_For_Selection_Owner(const Xwayland_Server& server,
                              const std::string& selection, double seconds) {
  Display* display = Open_Display_Of(server);
  if (!display) return false;
  const Atom atom = XInternAtom(display, selection.c_str(), False);
  const bool owned = harness::Poll(seconds, [display, atom] {
    return XGetSelectionOwner(display, atom) != None;
  });
  XCloseDisplay(display);
  return owned;
}

std::string Make_Runtime_Dir(const char* name) {
  std::string pattern = std::string("/tmp/quarnel-") + name + "-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace test_support
