// Children started through Child_Process end with their test, however the
// test ends, and report how they ended.
#include "harness/processes/child_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "harness/processes/poll.h"

namespace {

using harness::Child_Process;
using harness::Child_Setup;
using harness::Poll;
using harness::Read_Whole_File;

// Whether the process runs: its /proc entry is there and it is no zombie.
bool Is_Running(pid_t pid) {
  // Reads the stat line "PID (COMM) STATE …", in which COMM may itself hold ")".
  const std::string stat =
      Read_Whole_File("/proc/" + std::to_string(pid) + "/stat");
  // The last ")" ends COMM, and the state letter sits two characters after it: for "42 (sleep) S
  // 1", ")" is at index 9 and "S" at 11. An empty read finds no ")", so it counts as not running.
  const size_t after_name = stat.rfind(')');
  return after_name != std::string::npos && after_name + 2 < stat.size() &&
         stat[after_name + 2] != 'Z';
}

std::string Temporary_Path() {
  // mkstemp makes a unique name, and the file is removed at once, so a file later found at this
  // path can only be the one the child wrote.
  char path[] = "/tmp/quarnel-child-XXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  std::remove(path);
  return path;
}

Child_Setup Captured() {
  Child_Setup setup;
  setup.capture_output = true;
  return setup;
}

TEST(ChildProcessTest, KilledTestProcessLeavesNoChildRunning) {
  const std::string pid_file = Temporary_Path();
  Child_Process spawner({QUARNEL_CHILD_SPAWNER, pid_file});
  std::ifstream in;
  // The spawner writes a ".part" file and renames it into place, so once the file opens, both ids
  // are already in it.
  ASSERT_TRUE(Poll(10, [&] {
    in.open(pid_file);
    return in.is_open();
  })) << "the spawner wrote no ids";
  pid_t server = 0, viewer = 0;
  in >> server >> viewer;
  std::remove(pid_file.c_str());
  ASSERT_GT(server, 0);
  ASSERT_GT(viewer, 0);
  ASSERT_TRUE(Is_Running(server));
  ASSERT_TRUE(Is_Running(viewer));

  kill(spawner.pid(), SIGKILL);
  // A child ended by a signal is reported as 128 + the signal, as a shell reports it.
  ASSERT_EQ(spawner.Wait_For_Exit(10), 128 + SIGKILL);
  EXPECT_TRUE(Poll(5, [&] { return !Is_Running(server); }))
      << "the child started as a server outlived its test process";
  EXPECT_TRUE(Poll(5, [&] { return !Is_Running(viewer); }))
      << "the child started as the viewer outlived its test process";
  // Leave nothing behind even when the checks above fail.
  kill(server, SIGKILL);
  kill(viewer, SIGKILL);
}

TEST(ChildProcessTest, StopEndsTheWholeGroup) {
  const std::string pid_file = Temporary_Path();
  pid_t grandchild = 0;
  {
    // The shell writes its background job's id and then waits, so it stays alive until it is
    // killed.
    Child_Process shell(
        {"sh", "-c", "sleep 1000 & echo $! >" + pid_file + "; wait"});
    ASSERT_TRUE(Poll(10, [&] {
      std::ifstream in(pid_file);
      return static_cast<bool>(in >> grandchild);
    }));
    ASSERT_TRUE(Is_Running(grandchild));
    // Killing only the shell leaves the sleep in the child's group, so it is the end of the scope
    // that must stop the grandchild.
    kill(shell.pid(), SIGKILL);  // the shell goes; its background job stays
    ASSERT_TRUE(shell.Wait_For_Exit(10));
    EXPECT_TRUE(Is_Running(grandchild));
  }
  std::remove(pid_file.c_str());
  EXPECT_TRUE(Poll(5, [&] { return !Is_Running(grandchild); }))
      << "a process left in the child's group outlived the object";
  kill(grandchild, SIGKILL);
}

TEST(ChildProcessTest, ReportsHowTheChildEnded) {
  struct Case {
    const char* script;
    int code;
  };
  const Case cases[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"kill -SEGV $$", 128 + SIGSEGV},  // a crash shows as a crash
      {"kill -KILL $$", 128 + SIGKILL},
  };
  for (const Case& c : cases) {
    Child_Process child({"sh", "-c", c.script});
    EXPECT_EQ(child.Wait_For_Exit(10), c.code) << c.script;
  }
}

TEST(ChildProcessTest, GivesTheChildItsEnvironmentAndReadsItsOutput) {
  setenv("QUARNEL_KEPT", "kept", 1);
  setenv("QUARNEL_REMOVED", "there", 1);
  Child_Setup setup = Captured();
  // std::nullopt removes the variable from the child's environment; the ${QUARNEL_REMOVED-gone}
  // expansion then prints "gone".
  setup.environment = {{"QUARNEL_SET", "set"},
                       {"QUARNEL_REMOVED", std::nullopt}};
  Child_Process child(
      {"sh", "-c",
       "echo \"$QUARNEL_KEPT $QUARNEL_SET ${QUARNEL_REMOVED-gone}\"; "
       "echo not captured >&2"},
      setup);
  // Only standard output is captured, so the line written to standard error does not appear in the
  // result.
  EXPECT_EQ(child.Read_Output(), "kept set gone\n");
  EXPECT_EQ(child.Wait_For_Exit(10), 0);
  unsetenv("QUARNEL_KEPT");
  unsetenv("QUARNEL_REMOVED");
}

TEST(ChildProcessTest, SendsOutputAndErrorsToTheirFiles) {
  const std::string log = Temporary_Path(), errors = Temporary_Path();
  Child_Setup together, apart_setup;
  // With only output_file set, both streams go to the log; with only error_file set, just standard
  // error goes to its file.
  together.output_file = log;
  apart_setup.error_file = errors;
  Child_Process both({"sh", "-c", "echo out; echo err >&2"}, together);
  Child_Process apart({"sh", "-c", "echo out; echo err >&2"}, apart_setup);
  ASSERT_EQ(both.Wait_For_Exit(10), 0);
  ASSERT_EQ(apart.Wait_For_Exit(10), 0);
  EXPECT_EQ(Read_Whole_File(log), "out\nerr\n");
  EXPECT_EQ(Read_Whole_File(errors), "err\n");
  std::remove(log.c_str());
  std::remove(errors.c_str());
}

// Creating a Child_Process on any thread but the main one ends the process with a message that
// contains "main thread".
TEST(ChildProcessDeathTest, RefusesToStartFromAThreadThatMayEndFirst) {
  EXPECT_DEATH(
      {
        std::thread starter(
            [] { Child_Process child(std::vector<std::string>{"true"}); });
        starter.join();
      },
      "main thread");
}

}  // namespace
