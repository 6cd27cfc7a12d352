// Runs a command on a terminal of its own, as a person at a terminal runs
// it, and answers only sudo's password prompt:
//   person_terminal [--seconds N] PASSWORD_FILE COMMAND [ARG…]
// Whatever the command prints is copied to standard output. Anything else
// that waits for the terminal (apt's "[Y/n]", a debconf question, a second
// password prompt) is a question that nobody should have been asked: the
// run ends there, every process of it killed, saying what was asked.
// Exits with the command's status; 3 for a question, 4 for the password
// asked a second time, 5 when the command could not be run, 124 when it
// ran for longer than N seconds; 128 + the signal where the command ended
// by one, or this program was ended. The run ends with this program, and
// this program with whoever started it.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kQuestionAsked = 3;
constexpr int kPasswordAskedAgain = 4;
constexpr int kCannotRun = 5;
constexpr int kTooLong = 124;

volatile sig_atomic_t ended_by_signal = 0;

void Note_End(int signal_number) { ended_by_signal = signal_number; }

std::string Read_Password(const char* path) {
  std::ifstream file(path);
  std::string password;
  std::getline(file, password);
  return password;
}

// Every process descended from root, by the parent each names in /proc.
std::vector<pid_t> Descendants(pid_t root) {
  std::map<pid_t, std::vector<pid_t>> children;
  DIR* proc = opendir("/proc");
  if (!proc) return {};
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
    std::string line;
    std::getline(stat, line);
    // "PID (COMMAND) STATE PPID …": the command may hold spaces and ")".
    const std::size_t end = line.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream rest(line.substr(end + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    children[parent].push_back(pid);
  }
  closedir(proc);
  std::vector<pid_t> found{root};
  for (std::size_t i = 0; i < found.size(); ++i) {
    for (pid_t child : children[found[i]]) found.push_back(child);
  }
  return found;
}

bool Is_Terminal(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0 || !S_ISCHR(status.st_mode))
    return false;
  const unsigned major_number = major(status.st_rdev);
  // Unix 98 pseudo-terminals (136–143), /dev/tty and the consoles (4, 5).
  return (major_number >= 136 && major_number <= 143) || major_number == 4 ||
         major_number == 5;
}

// Whether the process sits in read() on a terminal: waiting for someone
// to type. On our terminal, or on one of its own, as sudo gives its
// command.
bool Waits_For_Typing(pid_t pid) {
  std::ifstream syscall_file("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string fd_text;
  if (!(syscall_file >> number >> fd_text) || number != SYS_read) return false;
  const long fd = std::strtol(fd_text.c_str(), nullptr, 16);
  return Is_Terminal("/proc/" + std::to_string(pid) + "/fd/" +
                     std::to_string(fd));
}

std::string Process_Name(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// The process of the run that waits for typing, or 0.
pid_t Waiting_Process(pid_t command) {
  for (pid_t pid : Descendants(command)) {
    if (Waits_For_Typing(pid)) return pid;
  }
  return 0;
}

void Kill_Run(pid_t command) {
  // Listed before any dies: a dead parent's children are handed to init,
  // and could no longer be found from the command (sudo's, on a terminal
  // and in a group of their own, among them).
  const std::vector<pid_t> run = Descendants(command);
  kill(-command, SIGKILL);
  for (pid_t pid : run) kill(pid, SIGKILL);
}

bool Is_Password_Prompt(const std::string& line) {
  const std::string end = ": ";
  return line.find("[sudo] password for ") != std::string::npos &&
         line.size() >= end.size() &&
         line.compare(line.size() - end.size(), end.size(), end) == 0;
}

class Run {
 public:
  Run(int terminal, pid_t command, std::string password, int seconds)
      : terminal_(terminal),
        command_(command),
        password_(std::move(password)),
        seconds_(seconds) {}

  int Follow() {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds_);
    auto last_output = Clock::now();
    int waits_seen = 0;
    for (;;) {
      if (ended_by_signal) return End_Run(128 + ended_by_signal);
      if (Clock::now() > deadline) {
        std::fprintf(stderr, "\nperson_terminal: still running after %d s\n",
                     seconds_);
        return End_Run(kTooLong);
      }
      int status = 0;
      if (waitpid(command_, &status, WNOHANG) == command_) {
        while (Copy_Output(200) > 0) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (Copy_Output(250) > 0) {
        last_output = Clock::now();
        waits_seen = 0;
        if (Is_Password_Prompt(line_) && !Answer_Password())
          return End_Run(kPasswordAskedAgain);
        continue;
      }
      // Quiet for a second: a process of the run that sits waiting for
      // typing, twice in a row, has asked a question.
      if (Clock::now() - last_output < std::chrono::seconds(1)) continue;
      const pid_t waiting = Waiting_Process(command_);
      waits_seen = waiting ? waits_seen + 1 : 0;
      if (waits_seen >= 2) {
        std::fprintf(stderr,
                     "\nperson_terminal: %s (process %d) waits for an answer "
                     "that nobody should have to give; it asked: \"%s\"\n",
                     Process_Name(waiting).c_str(), waiting, line_.c_str());
        return End_Run(kQuestionAsked);
      }
    }
  }

 private:
  // Copies what the run printed to standard output, keeping the line
  // being written; returns the bytes copied.
  long Copy_Output(int wait_ms) {
    pollfd ready{terminal_, POLLIN, 0};
    if (poll(&ready, 1, wait_ms) <= 0) return 0;
    char buffer[4096];
    const ssize_t count = read(terminal_, buffer, sizeof buffer);
    if (count <= 0) return 0;  // EIO: nothing of the run holds it open
    fwrite(buffer, 1, count, stdout);
    fflush(stdout);
    for (ssize_t i = 0; i < count; ++i) {
      if (buffer[i] == '\n' || buffer[i] == '\r') {
        line_.clear();
      } else {
        line_ += buffer[i];
      }
    }
    return count;
  }

  bool Answer_Password() {
    line_.clear();
    if (++prompts_ > 1) {
      std::fprintf(stderr,
                   "\nperson_terminal: sudo asked for the password "
                   "a second time\n");
      return false;
    }
    const std::string answer = password_ + "\n";
    return write(terminal_, answer.data(), answer.size()) ==
           static_cast<ssize_t>(answer.size());
  }

  int End_Run(int code) {
    Kill_Run(command_);
    waitpid(command_, nullptr, 0);
    return code;
  }

  int terminal_;
  pid_t command_;
  std::string password_;
  int seconds_;
  std::string line_;
  int prompts_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int seconds = 24 * 3600;
  if (argc > 2 && std::strcmp(argv[1], "--seconds") == 0) {
    seconds = std::atoi(argv[2]);
    argc -= 2;
    argv += 2;
  }
  if (argc < 3 || seconds <= 0) {
    std::fprintf(stderr,
                 "usage: person_terminal [--seconds N] PASSWORD_FILE "
                 "COMMAND [ARG…]\n");
    return 2;
  }
  const std::string password = Read_Password(argv[1]);
  struct sigaction on_end = {};
  on_end.sa_handler = Note_End;
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP})
    sigaction(signal_number, &on_end, nullptr);
  // Whoever started the run going, even by SIGKILL, ends it.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() == 1) return 128 + SIGTERM;

  int terminal = -1;
  winsize size{24, 80, 0, 0};
  const pid_t command = forkpty(&terminal, nullptr, nullptr, &size);
  if (command < 0) {
    std::perror("person_terminal: forkpty");
    return kCannotRun;
  }
  if (command == 0) {
    execvp(argv[2], argv + 2);
    std::fprintf(stderr, "person_terminal: cannot run %s: %s\n", argv[2],
                 std::strerror(errno));
    _exit(kCannotRun);
  }
  return Run(terminal, command, password, seconds).Follow();
}
