// The window's command queue: every command in the order it came, whatever its
// name, one at a time, and a worker that cannot start answered as an error.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/command_queue.h"

namespace zunda {
namespace {

constexpr std::size_t kStack = 1024 * 1024;

TEST(CommandQueue, CommandsOfEveryNameRunOneAtATimeInTheOrderQueued) {
  const char* const names[] = {"save_download", "app_version", "list_received", "sync_status"};
  std::mutex m;
  std::vector<std::string> seen;
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  std::vector<std::string> sent;
  {
    CommandQueue queue(kStack);
    for (int i = 0; i < 40; ++i) {
      std::string job = std::string(names[i % 4]) + "#" + std::to_string(i);
      sent.push_back(job);
      ASSERT_TRUE(queue.submit([&, i, job] {
        if (++running > 1) overlapped = true;
        // Earlier jobs take longer, so any overtaking would show.
        std::this_thread::sleep_for(std::chrono::microseconds((40 - i) * 50));
        {
          std::lock_guard<std::mutex> lock(m);
          seen.push_back(job);
        }
        --running;
      }));
    }
  }  // the destructor waits for the queue
  EXPECT_EQ(seen, sent);
  EXPECT_FALSE(overlapped.load());
}

TEST(CommandQueue, AJobThatThrowsLeavesTheRestRunning) {
  std::vector<int> seen;
  CommandQueue queue(kStack);
  ASSERT_TRUE(queue.submit([] { throw std::runtime_error("falla"); }));
  ASSERT_TRUE(queue.submit([&] { seen.push_back(2); }));
  queue.wait_idle();
  EXPECT_EQ(seen, std::vector<int>{2});
}

TEST(CommandQueue, AQueueThatRanDryStartsAgain) {
  CommandQueue queue(kStack);
  std::atomic<int> runs{0};
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(queue.submit([&] { ++runs; }));
    queue.wait_idle();
  }
  EXPECT_EQ(runs.load(), 3);
}

TEST(CommandQueue, AWorkerThatCannotStartIsAnErrorAndRunsNothing) {
  // No address space holds a stack this large, so the thread cannot be made.
  CommandQueue queue(std::size_t{1} << 60);
  std::atomic<int> runs{0};
  for (int attempt = 0; attempt < 2; ++attempt) {
    Status queued = queue.submit([&] { ++runs; });
    ASSERT_FALSE(queued);
    EXPECT_FALSE(queued.error().empty());
  }
  queue.wait_idle();  // nothing is left waiting on a worker that never came
  EXPECT_EQ(runs.load(), 0);
}

}  // namespace
}  // namespace zunda
