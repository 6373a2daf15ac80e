#include "platform/login_bus.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace zunda::platform {
namespace {

constexpr const char* kNoBusText = "no hay bus de sesión";

// The session names its bus in the environment, or keeps it at its runtime
// folder's "bus", where GLib looks too.
bool bus_named() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime != nullptr && *runtime != '\0' && ::access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

}  // namespace

Result<ObjectPtr<GDBusConnection>> login_session_bus() {
  if (!bus_named()) return fail(kNoBusText);
  GError* raw = nullptr;
  ObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  if (!bus) return fail(take_error_text(raw, kNoBusText));
  return bus;
}

}  // namespace zunda::platform
