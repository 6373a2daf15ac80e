// The window's command lanes: one command's work in the order it came, other
// commands beside it, and a worker that cannot start answered as an error.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "app/command_lanes.h"

namespace zunda {
namespace {

constexpr std::size_t kStack = 1024 * 1024;

TEST(CommandLanes, OneNameRunsInTheOrderQueued) {
  std::mutex m;
  std::vector<int> seen;
  {
    CommandLanes lanes(kStack);
    for (int i = 0; i < 40; ++i) {
      ASSERT_TRUE(lanes.submit("list_received", [&, i] {
        // Earlier jobs take longer, so any overtaking would show.
        std::this_thread::sleep_for(std::chrono::microseconds((40 - i) * 50));
        std::lock_guard<std::mutex> lock(m);
        seen.push_back(i);
      }));
    }
  }  // the destructor waits for the lane
  ASSERT_EQ(seen.size(), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(seen[i], i);
}

TEST(CommandLanes, ASlowCommandDoesNotHoldUpAnother) {
  CommandLanes lanes(kStack);
  std::mutex m;
  std::condition_variable cv;
  bool other_ran = false;
  bool slow_saw_other = false;
  ASSERT_TRUE(lanes.submit("reveal_in_folder", [&] {
    std::unique_lock<std::mutex> lock(m);
    slow_saw_other = cv.wait_for(lock, std::chrono::seconds(10), [&] { return other_ran; });
  }));
  ASSERT_TRUE(lanes.submit("sync_status", [&] {
    std::lock_guard<std::mutex> lock(m);
    other_ran = true;
    cv.notify_all();
  }));
  lanes.wait_idle();
  EXPECT_TRUE(slow_saw_other);
}

TEST(CommandLanes, ALaneThatRanDryStartsAgain) {
  CommandLanes lanes(kStack);
  std::atomic<int> runs{0};
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(lanes.submit("pending_to_phone", [&] { ++runs; }));
    lanes.wait_idle();
  }
  EXPECT_EQ(runs.load(), 3);
}

TEST(CommandLanes, AWorkerThatCannotStartIsAnErrorAndRunsNothing) {
  // No address space holds a stack this large, so the thread cannot be made.
  CommandLanes lanes(std::size_t{1} << 60);
  std::atomic<int> runs{0};
  for (int attempt = 0; attempt < 2; ++attempt) {
    Status queued = lanes.submit("save_download", [&] { ++runs; });
    ASSERT_FALSE(queued);
    EXPECT_FALSE(queued.error().empty());
  }
  lanes.wait_idle();  // nothing is left waiting on a worker that never came
  EXPECT_EQ(runs.load(), 0);
}

}  // namespace
}  // namespace zunda
