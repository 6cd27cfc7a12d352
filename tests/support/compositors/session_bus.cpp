/*
 * Starts a private dbus-daemon through Desktop_Children and lazily opens one GDBusConnection to
 * it, which Wait_For_Name and Call share. Both callers invoke Connect first, so they return false
 * or nullptr while the daemon is not answering. The destructor closes and releases the connection
 * only if one was made.
 */
#include "tests/support/compositors/session_bus.h"

#include "harness/processes/poll.h"

#include <cstdio>

namespace test_support {

namespace {

constexpr int kCallTimeoutMs = 10000;

}  // namespace

// A folder "/tmp/d" gives the address "unix:path=/tmp/d/bus"; --nofork keeps the daemon as the
// started child itself.
Session_Bus::Session_Bus(Desktop_Children& children, const std::string& folder)
    : address_("unix:path=" + folder + "/bus") {
  children.Start({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                  "--address=" + address_});
}

Session_Bus::~Session_Bus() {
  if (connection_) {
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }
}

GDBusConnection* Session_Bus::Connect() {
  if (connection_) return connection_;
  // Each failed attempt yields nullptr and its error is dropped; Poll retries while the daemon may
  // not be listening yet.
  connection_ = harness::Poll(10, [this] {
    return g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(
            G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
  });
  return connection_;
}

bool Session_Bus::Wait_For_Name(const char* name, double seconds) {
  if (!Connect()) return false;
  return harness::Poll(seconds, [this, name] {
    GVariant* reply = Call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner",
                           g_variant_new("(s)", name));
    // A failed call prints its error and counts as not yet owned, so polling goes on.
    if (!reply) return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned == TRUE;
  });
}

GVariant* Session_Bus::Call(const char* service, const char* path,
                            const char* interface, const char* method,
                            GVariant* parameters, GUnixFDList* fds) {
  if (!Connect()) return nullptr;
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
      connection_, service, path, interface, method, parameters, nullptr,
      G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, fds, nullptr, nullptr, &error);
  if (!reply) {
    std::fprintf(stderr, "%s.%s: %s\n", interface, method, error->message);
    g_error_free(error);
  }
  return reply;
}

}  // namespace test_support
