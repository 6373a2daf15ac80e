// Start-up pieces: the process's first step, the context thread and where the
// database lives.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/startup.h"
#include "app/platform.h"
#include "environment.h"
#include "fresh_process.h"

namespace zunda {
namespace {

using EnvVar = testing::EnvironmentVariable;

// Whether a block of 1 MB gets pages of its own once one of 8 MB has been
// freed, in a process whose heap has no free megabyte yet.
bool served_apart_after_a_larger_one_freed() {
  auto* larger = static_cast<volatile char*>(std::malloc(8 << 20));
  larger[0] = 1;
  std::free(const_cast<char*>(larger));
  const std::size_t apart_before = mallinfo2().hblks;
  auto* block = static_cast<volatile char*>(std::malloc(1 << 20));
  block[0] = 1;
  const bool apart = mallinfo2().hblks > apart_before;
  std::free(const_cast<char*>(block));
  return apart;
}

// Left to itself, the allocator serves such a block from its heaps, which keep
// the pages; from the program's first step on, it maps it apart.
TEST(Startup, TheFirstStepServesLargeBlocksApart) {
  const auto role = testing::in_fresh_processes_side_by_side({"left to itself", "after the first step"});
  if (!role) return;
  if (*role == "after the first step") set_up_process();
  EXPECT_EQ(served_apart_after_a_larger_one_freed(), *role == "after the first step") << *role;
}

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
