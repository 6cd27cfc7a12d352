// What a client holds in the X server and what the server itself uses,
// through the X-Resource extension and /proc: for checking that repeating
// something leaves nothing behind.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>

namespace harness {

// The X resources held by every client of this process on the display in
// DISPLAY, counted by type name ("COLORMAP", "WINDOW", ...). Empty when the
// server has no X-Resource extension or knows no client of the process.
std::map<std::string, long> Resources_Of_Process(pid_t pid);

// A process's resident memory in kB (VmRSS), if it can be read.
std::optional<long> Resident_Kb(pid_t pid);

}  // namespace harness
