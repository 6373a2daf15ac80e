// The doorkeeper's cap on connection threads, on real threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "link/doorkeeper.h"

namespace zunda {
namespace {

using namespace std::chrono_literals;

// A connection's thread still ends after it has let go of its gate, and a
// flood of short connections would otherwise run past the cap with threads
// on their way out: each counts until the system has it back.
TEST(Doorkeeper, AThreadThatLetGoOfItsGateCountsUntilItIsGone) {
  SyncServerLimits limits;
  limits.max_sessions = 1;
  limits.max_unproven = 1;
  Doorkeeper door(limits);
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  std::atomic<std::size_t> let_go{0};
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < limits.connection_thread_cap(); ++i) {
    auto ends = std::move(platform::Stream::pair()).value();
    auto gate = door.enter(std::move(ends.first), "127.0.0.1");
    threads.emplace_back([&, gate = std::move(gate)]() mutable {
      gate->on_own_thread();
      gate.reset();
      ++let_go;
      released.wait();
    });
  }
  while (let_go < threads.size()) std::this_thread::sleep_for(1ms);
  EXPECT_FALSE(door.wait_for_room(200ms)) << "threads still there left the count";
  release.set_value();
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(door.wait_for_room(10s));
}

}  // namespace
}  // namespace zunda
