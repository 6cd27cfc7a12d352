// A stand-in for a test process: starts two children through
// Child_Process, one as the servers are started and one as the viewer is,
// writes their ids to the file named, and waits to be killed.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "harness/processes/child_process.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  using harness::Child_Process;
  using harness::Child_Setup;
  Child_Process server(std::vector<std::string>{"sleep", "1000"});
  // One that ignores SIGTERM, as a hung program might: only the viewer's
  // death signal, SIGKILL, ends it.
  Child_Setup viewer_setup;
  viewer_setup.death_signal = SIGKILL;
  Child_Process viewer(
      std::vector<std::string>{"sh", "-c", "trap '' TERM; exec sleep 1000"},
      viewer_setup);
  const std::string path = argv[1];
  {
    std::ofstream out(path + ".part");
    out << server.pid() << " " << viewer.pid() << "\n";
  }
  std::rename((path + ".part").c_str(), path.c_str());
  for (;;) pause();
}
