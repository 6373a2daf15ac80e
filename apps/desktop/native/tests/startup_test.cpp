// Start-up pieces: the context thread and where the database lives.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "app/startup.h"
#include "app/platform.h"
#include "environment.h"

namespace zunda {
namespace {

using EnvVar = testing::EnvironmentVariable;

TEST(Startup, BuildsTheContextOnItsOwnThread) {
  auto context = build_context_on_thread();
  ASSERT_TRUE(context.ok()) << context.error();
  EXPECT_EQ(context->identity.version.text(), "0.1.2");
  ASSERT_EQ(context->windows.size(), 1u);
  EXPECT_EQ(context->windows[0].label, "main");
}

TEST(Startup, TheContextThreadHasAnEightMebibyteStack) {
  // A frame far beyond the default 8 MiB main-thread limit minus headroom would
  // crash; 6 MiB only fits on the reserved stack.
  bool ran = false;
  auto s = platform::run_on_thread_and_join("prueba", 8 * 1024 * 1024, [&] {
    volatile char big[6 * 1024 * 1024];
    big[0] = 1;
    big[sizeof big - 1] = 1;
    ran = big[0] == 1;
  });
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_TRUE(ran);
}

TEST(DatabasePath, RoamingFolderThenIdentifierThenFile) {
  auto context = build_context_on_thread();
  ASSERT_TRUE(context.ok());
  {
    EnvVar config("XDG_CONFIG_HOME", "/tmp/zunda-config");
    auto p = database_path(*context);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p->string(), "/tmp/zunda-config/com.revideduvaravaredirere.zunda.desktop/zunda-redirazora.db");
  }
  {
    EnvVar config("XDG_CONFIG_HOME", nullptr);
    EnvVar home("HOME", "/home/ana");
    EXPECT_EQ(database_path(*context)->string(),
              "/home/ana/.config/com.revideduvaravaredirere.zunda.desktop/zunda-redirazora.db");
  }
  {
    EnvVar config("XDG_CONFIG_HOME", nullptr);
    EnvVar home("HOME", nullptr);
    auto p = database_path(*context);
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(p.error(), "unknown path");
  }
}

TEST(Setup, WithoutARoamingFolderTheProgramRunsWithoutAServer) {
  auto context = build_context_on_thread();
  ASSERT_TRUE(context.ok());
  EnvVar config("XDG_CONFIG_HOME", nullptr);
  EnvVar home("HOME", nullptr);
  SyncState sync;
  EXPECT_TRUE(setup_sync_server(*context, sync).ok());
  auto held = sync.server.with([](std::optional<SyncServerHandle>& h) { return h.has_value(); });
  ASSERT_TRUE(held.ok());
  EXPECT_FALSE(*held);
}

}  // namespace
}  // namespace zunda
