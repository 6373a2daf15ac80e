// The login session's bus: only a bus the session names is reached, so GLib
// never starts one of its own for a process that has none.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "../support/fresh_process.h"
#include "../support/session_bus.h"
#include "../support/temp_dir.h"
#include "platform/login_bus.h"

namespace zunda::platform {
namespace {

namespace fs = std::filesystem;

// Sets or clears a variable for the test's own process.
void put(const char* name, const char* value) { value ? ::setenv(name, value, 1) : ::unsetenv(name); }

TEST(LoginSessionBus, WithoutABusTheSessionNamesThereIsNone) {
  if (!testing::in_fresh_process()) return;
  testing::TempDir root;
  fs::create_directories(root / "run");
  const std::string empty_runtime = (root / "run").string();
  struct Case {
    const char* address;
    const char* runtime;
  };
  const Case cases[] = {{nullptr, nullptr}, {"", nullptr}, {nullptr, ""}, {"", empty_runtime.c_str()}};
  for (const Case& c : cases) {
    put("DBUS_SESSION_BUS_ADDRESS", c.address);
    put("XDG_RUNTIME_DIR", c.runtime);
    auto bus = login_session_bus();
    ASSERT_FALSE(bus) << (c.runtime ? c.runtime : "-");
    EXPECT_EQ(bus.error(), "no hay bus de sesión");
  }
}

TEST(LoginSessionBus, TheBusTheSessionNamesIsReached) {
  if (!testing::in_fresh_process()) return;
  testing::PrivateBus daemon;
  if (daemon.address().empty()) GTEST_SKIP() << "no dbus-daemon to start a private session bus";
  put("DBUS_SESSION_BUS_ADDRESS", daemon.address().c_str());
  auto bus = login_session_bus();
  ASSERT_TRUE(bus) << bus.error();
  EXPECT_FALSE(g_dbus_connection_is_closed(bus->get()));
}

}  // namespace
}  // namespace zunda::platform
