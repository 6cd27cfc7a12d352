/*
 * Counts what a process's X clients hold in the server, and reads its resident memory from /proc.
 * Resources_Of_Process opens its own connection to DISPLAY, asks the X-Resource extension which
 * clients carry the pid, then adds each client's resources into one map keyed by type name, so
 * several clients of one process merge into one count.
 */
#include "harness/x_servers/x_resources.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <fstream>
#include <memory>
#include <vector>

namespace harness {

namespace {

using Display_Ptr = std::unique_ptr<Display, int (*)(Display*)>;

// The clients (as resource-id bases) that the server says belong to pid.
std::vector<XID> Clients_Of(Display* display, pid_t pid) {
  // Client 0 with only the pid mask asks for every client's pid, which the loop below filters.
  XResClientIdSpec wanted = {0, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* ids = nullptr;
  std::vector<XID> clients;
  if (XResQueryClientIds(display, 1, &wanted, &count, &ids) != Success)
    return clients;
  for (long i = 0; i < count; ++i) {
    const auto& [client_id, length, value] = ids[i];
    if (XResGetClientPid(&ids[i]) == pid) clients.push_back(client_id.client);
  }
  XResClientIdsDestroy(count, ids);
  return clients;
}

void Add_Resources_Of(Display* display, XID client,
                      std::map<std::string, long>* counts) {
  int types = 0;
  XResType* found = nullptr;
  if (!XResQueryClientResources(display, client, &types, &found)) return;
  for (int i = 0; i < types; ++i) {
    char* name = XGetAtomName(display, found[i].resource_type);
    (*counts)[name ? name : "?"] += found[i].count;
    if (name) XFree(name);
  }
  XFree(found);
}

}  // namespace

std::map<std::string, long> Resources_Of_Process(pid_t pid) {
  std::map<std::string, long> counts;
  const Display_Ptr display(XOpenDisplay(nullptr), XCloseDisplay);
  int event_base, error_base;
  if (!display || !XResQueryExtension(display.get(), &event_base, &error_base))
    return counts;
  for (XID client : Clients_Of(display.get(), pid))
    Add_Resources_Of(display.get(), client, &counts);
  return counts;
}

std::optional<long> Resident_Kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return std::nullopt;
}

}  // namespace harness
