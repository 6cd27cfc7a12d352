#include "tests/support/desktop_children.h"

#include "tests/support/poll.h"

#include <X11/Xlib.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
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

void Become(uid_t user) {
  if (user == 0) return;
  if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)
    _exit(126);
}

}  // namespace

void Desktop_Children::Stop_All() {
  for (auto group = groups_.rbegin(); group != groups_.rend(); ++group) {
    const pid_t pid = *group;
    kill(-pid, SIGTERM);
    const bool ended =
        Poll(5, [pid] { return waitpid(pid, nullptr, WNOHANG) == pid; });
    // What is left of the group (an XWayland, a shell's child) goes too.
    kill(-pid, SIGKILL);
    if (!ended) waitpid(pid, nullptr, 0);
    // Orphans of the group that came to us are reaped here.
    while (waitpid(-pid, nullptr, WNOHANG) > 0) {
    }
  }
  groups_.clear();
}

pid_t Desktop_Children::Start(const std::vector<std::string>& command,
                              const Child_Options& options) {
  std::vector<char*> argv;
  for (const std::string& word : command)
    argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  // Orphans among the desktop's processes come to this process, not to
  // init, where they could not be told from other programs'.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    Become(options.user);
    // After the change of user, which clears it: the desktop ends with the
    // test even when the test is killed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    for (const auto& [name, value] : options.environment)
      setenv(name.c_str(), value.c_str(), 1);
    for (const std::string& name : options.unset) unsetenv(name.c_str());
    const int null_fd = open("/dev/null", O_RDWR);
    const int out = options.log_path.empty()
                        ? null_fd
                        : open(options.log_path.c_str(),
                               O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(null_fd, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (pid > 0) {
    setpgid(pid, pid);  // also here, so that no kill finds it unset
    groups_.push_back(pid);
  }
  return pid;
}

bool Desktop_Children::Running(pid_t pid) {
  return waitpid(pid, nullptr, WNOHANG) == 0;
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

bool Wait_For_X_Connection(const Xwayland_Server& server, double seconds) {
  const char* previous = std::getenv("XAUTHORITY");
  const std::string kept = previous ? previous : "";
  if (!server.authority.empty())
    setenv("XAUTHORITY", server.authority.c_str(), 1);
  const bool connected = Poll(seconds, [&server] {
    Display* display = XOpenDisplay(server.display.c_str());
    if (display) XCloseDisplay(display);
    return display != nullptr;
  });
  if (previous)
    setenv("XAUTHORITY", kept.c_str(), 1);
  else
    unsetenv("XAUTHORITY");
  return connected;
}

std::string Make_Runtime_Dir(const char* name) {
  std::string pattern = std::string("/tmp/quarnel-") + name + "-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace test_support
