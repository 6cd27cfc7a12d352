// A private D-Bus session bus for a desktop, and plain blocking calls on it.
#pragma once

#include <gio/gio.h>

#include <string>

#include "tests/support/compositors/compositor_children.h"

namespace test_support {

class Session_Bus {
 public:
  // Starts a bus daemon whose socket lies in this folder.
  Session_Bus(Desktop_Children& children, const std::string& folder);
  ~Session_Bus();
  Session_Bus(const Session_Bus&) = delete;
  Session_Bus& operator=(const Session_Bus&) = delete;

  // What the desktop's processes get as DBUS_SESSION_BUS_ADDRESS.
  const std::string& address() const { return address_; }
  // Our connection, once the daemon answers; nullptr before.
  GDBusConnection* Connect();
  // Waits until some client owns this name.
  bool Wait_For_Name(const char* name, double seconds);

  // Calls a method; its reply (to unref), or nullptr with the error on
  // standard error. `fds`, if given, go with the call.
  GVariant* Call(const char* service, const char* path, const char* interface,
                 const char* method, GVariant* parameters,
                 GUnixFDList* fds = nullptr);

 private:
  std::string address_;
  GDBusConnection* connection_ = nullptr;
};

}  // namespace test_support
