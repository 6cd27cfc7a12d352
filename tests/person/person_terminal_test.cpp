// The terminal that runs ./run.sh and ./test.sh as a person would: it
// answers sudo's prompt once, and ends the run at any other question,
// whether asked on its terminal or on one of the run's own (as sudo gives
// the command it runs).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

namespace {

struct Outcome {
  int status = -1;
  std::string output;
  double seconds = 0;
};

// person_terminal with the password "secret", running bash -c SCRIPT.
Outcome Run_In_Terminal(const std::string& script) {
  char password_file[] = "/tmp/quarnel-password-XXXXXX";
  const int fd = mkstemp(password_file);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, "secret\n", 7), 7);
  close(fd);
  std::string quoted;
  for (char c : script)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  const std::string command = std::string(QUARNEL_PERSON_TERMINAL) +
                              " --seconds 6 " + password_file + " bash -c '" +
                              quoted + "' 2>&1";
  const auto start = std::chrono::steady_clock::now();
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[512];
  while (std::size_t count = fread(buffer, 1, sizeof buffer, pipe))
    outcome.output.append(buffer, count);
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  std::remove(password_file);
  return outcome;
}

struct Case {
  const char* name;
  const char* script;
  int status;
  const char* said;  // a part of the output
};

// A prompt like sudo's: echo off before the prompt is shown.
#define SUDO_PROMPT                                                          \
  "stty -echo; printf \"[sudo] password for ada: \"; read -r p; stty echo; " \
  "[ \"$p\" = secret ] || exit 9; echo; "

const Case kCases[] = {
    {"sudo's prompt is answered, and the run's status passed on",
     SUDO_PROMPT "echo installed; exit 7", 7, "installed"},
    {"a wait on a pipe is no question", "sleep 2 | cat; echo done", 0, "done"},
    {"a question on the terminal ends the run",
     "printf \"Keyboard layout: \"; read -r answer; exit 0", 3,
     "asked: \"Keyboard layout: \""},
    {"a question on a terminal of the run's own ends the run",
     SUDO_PROMPT "script -qec \"printf \\\"Do you want to continue? [Y/n] "
                 "\\\"; read -r a\" "
                 "/dev/null",
     3, "waits for an answer"},
    {"the password asked a second time ends the run",
     SUDO_PROMPT SUDO_PROMPT "exit 0", 4, "a second time"},
    {"a run past its limit is ended", "sleep 60", 124,
     "still running after 6 s"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PersonTerminalTest : public testing::TestWithParam<Case> {};

TEST_P(PersonTerminalTest, AnswersSudoAloneAndEndsAtAnyOtherQuestion) {
  const Case& c = GetParam();
  const Outcome outcome = Run_In_Terminal(c.script);
  EXPECT_EQ(outcome.status, c.status) << outcome.output;
  EXPECT_NE(outcome.output.find(c.said), std::string::npos) << outcome.output;
  // The password is typed, never shown.
  EXPECT_EQ(outcome.output.find("secret"), std::string::npos) << outcome.output;
  // A question ends the run at once, well before its limit of 6 s.
  if (c.status == 124) {
    EXPECT_GE(outcome.seconds, 6) << outcome.output;
  } else {
    EXPECT_LT(outcome.seconds, 5) << outcome.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, PersonTerminalTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c)))
                               name += *c;
                           return name;
                         });

}  // namespace
