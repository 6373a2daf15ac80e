// Threads started by the platform layer, and knowing one gone without joining it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/threads.h"

namespace zunda::platform {
namespace {

using namespace std::chrono_literals;

TEST(Threads, ADetachedThreadIsKnownGoneOnceItHasEnded) {
  EXPECT_TRUE(thread_still_there(current_thread_id()));
  // Stays 0 until the new thread stores its own id.
  std::atomic<int> id{0};
  std::atomic<bool> may_end{false};
  ASSERT_TRUE(start_detached_thread("prueba", 256 * 1024, [&] {
                id = current_thread_id();
                while (!may_end) std::this_thread::sleep_for(1ms);
              }).ok());
  // One 10 s deadline covers both waits, so a thread that never reports or never disappears fails
  // the test instead of hanging it.
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (id == 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
  ASSERT_NE(id, 0);
  EXPECT_NE(id, current_thread_id());
  EXPECT_TRUE(thread_still_there(id));
  // Until now the loop kept the thread alive for the check above; its end is not immediate, so it
  // is polled.
  may_end = true;
  while (thread_still_there(id) && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
  EXPECT_FALSE(thread_still_there(id));
}

}  // namespace
}  // namespace zunda::platform
