/*
 * Starts an X server with -displayfd and reads back the display number it chose. The pipe's write
 * end goes to the child and is then closed here, so the read end sees end of file if the server
 * dies, and the display stays empty.
 */
#include "harness/x_servers/x_server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace harness {

namespace {

constexpr int kStartTimeoutMs = 15000;

// The number ends with a newline; the pipe closes without one when the
// server ends first.
std::string Read_Display_Number(int fd) {
  std::string number;
  pollfd pfd = {fd, POLLIN, 0};
  // Each byte's wait may last the whole timeout, so a slow trickle can take longer than 15 s in
  // all.
  while (poll(&pfd, 1, kStartTimeoutMs) > 0) {
    char c;
    if (read(fd, &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  return number;
}

}  // namespace

X_Server_Process Start_X_Server(const std::vector<std::string>& command,
                                const std::string& log_path) {
  X_Server_Process server;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return server;
  std::vector<std::string> words = command;
  words.push_back("-displayfd");
  words.push_back(std::to_string(pipe_fds[1]));
  Child_Setup setup;
  setup.output_file = log_path;
  setup.inherited_fd = pipe_fds[1];
  server.process = std::make_unique<Child_Process>(words, setup);
  close(pipe_fds[1]);
  if (server.process->pid() > 0) {
    const std::string number = Read_Display_Number(pipe_fds[0]);
    if (!number.empty()) server.display = ":" + number;
  }
  close(pipe_fds[0]);
  return server;
}

}  // namespace harness
