#include "harness/processes/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "harness/processes/poll.h"

extern char** environ;

namespace harness {

namespace {

// The death signal follows the thread that forked, not the process: a
// child forked from a thread that ends before the test would die with it,
// mid-test, looking like a fault of its own.
void Require_Main_Thread() {
  if (syscall(SYS_gettid) == getpid()) return;
  std::fprintf(stderr,
               "Child_Process: start children from the main thread only\n");
  std::abort();
}

// The parent's environment with the setup's changes, made before fork so
// that the child needs no allocation.
std::vector<std::string> Child_Environment(const Child_Setup& setup) {
  std::vector<std::string> words;
  for (char** entry = environ; *entry; ++entry) {
    const std::string word = *entry;
    bool replaced = false;
    for (const auto& change : setup.environment)
      replaced |=
          word.compare(0, change.first.size() + 1, change.first + "=") == 0;
    if (!replaced) words.push_back(word);
  }
  for (const auto& change : setup.environment)
    if (change.second) words.push_back(change.first + "=" + *change.second);
  return words;
}

std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

int Open_For_Output(const std::string& path, bool append = false) {
  return path.empty()
             ? open("/dev/null", O_WRONLY)
             : open(path.c_str(),
                    O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0644);
}

void Become_User(uid_t user) {
  if (user == 0) return;
  if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)
    _exit(126);
}

// In the child, between fork and exec.
[[noreturn]] void Become_Child(char* const* argv, char* const* envp,
                               const Child_Setup& setup, pid_t parent,
                               int output_pipe) {
  setpgid(0, 0);
  Become_User(setup.user);
  // After the change of user, which clears it.
  prctl(PR_SET_PDEATHSIG, setup.death_signal);
  // The parent may have ended before the death signal was asked for.
  if (getppid() != parent) _exit(127);
  const int null_fd = open("/dev/null", O_RDONLY);
  dup2(null_fd, STDIN_FILENO);
  const int output = Open_For_Output(setup.output_file, setup.append_output);
  dup2(output_pipe >= 0 ? output_pipe : output, STDOUT_FILENO);
  if (!setup.error_to_parent)
    dup2(setup.error_file.empty() ? output : Open_For_Output(setup.error_file),
         STDERR_FILENO);
  if (setup.inherited_fd >= 0) fcntl(setup.inherited_fd, F_SETFD, 0);
  execvpe(argv[0], argv, envp);
  _exit(127);
}

}  // namespace

Child_Process::Child_Process(const std::vector<std::string>& command,
                             const Child_Setup& setup)
    : stop_signal_(setup.stop_signal), stop_seconds_(setup.stop_seconds) {
  Require_Main_Thread();
  std::vector<std::string> words = command;
  std::vector<std::string> environment = Child_Environment(setup);
  const std::vector<char*> argv = Pointers(words);
  const std::vector<char*> envp = Pointers(environment);
  int pipe_fds[2] = {-1, -1};
  if (setup.capture_output && pipe2(pipe_fds, O_CLOEXEC) != 0) return;
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0)
    Become_Child(argv.data(), envp.data(), setup, parent, pipe_fds[1]);
  // Set from both sides, so that it holds whichever runs first.
  if (pid_ > 0) setpgid(pid_, pid_);
  if (pipe_fds[1] >= 0) close(pipe_fds[1]);
  output_fd_ = pipe_fds[0];
}

Child_Process::~Child_Process() {
  Stop();
  if (output_fd_ >= 0) close(output_fd_);
}

std::optional<int> Child_Process::Wait_For_Exit(double seconds) {
  if (exit_code_ || pid_ <= 0) return exit_code_;
  Poll(seconds, [this] {
    siginfo_t info = {};
    if (waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid != pid_)
      return false;
    exit_code_ =
        info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
    return true;
  });
  return exit_code_;
}

void Child_Process::Signal(int signal_number) {
  if (pid_ > 0 && !Has_Ended()) kill(pid_, signal_number);
}

void Child_Process::Signal_Group(int signal_number) {
  if (pid_ > 0 && !Has_Ended()) kill(-pid_, signal_number);
}

std::string Child_Process::Read_Output() {
  std::string text;
  char buffer[4096];
  ssize_t count;
  while (output_fd_ >= 0 &&
         (count = read(output_fd_, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(count));
  return text;
}

void Child_Process::Stop() {
  if (pid_ <= 0 || reaped_) return;
  if (!Has_Ended()) {
    kill(-pid_, stop_signal_);
    Wait_For_Exit(stop_seconds_);
  }
  // While the leader is unreaped the group's id cannot pass to another
  // process: whatever is still in it is the child's.
  kill(-pid_, SIGKILL);
  int status = 0;
  if (wait4(pid_, &status, 0, &usage_) == pid_ && !exit_code_)
    exit_code_ =
        WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  reaped_ = true;
}

std::string Read_Whole_File(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Output_Of(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, n);
  pclose(pipe);
  return output;
}

bool On_Path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

}  // namespace harness
