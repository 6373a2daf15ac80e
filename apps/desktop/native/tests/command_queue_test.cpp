// The window's command queue: every command in the order it came, whatever its
// name, one at a time, and a worker that cannot start answered as an error;
// and a page request's road through it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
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

// A page request's road: its reply as the page reads it, in the order sent,
// an exception answered as its text, and a worker that cannot start answered
// at once on the caller's thread.
TEST(CommandQueue, EachRequestIsAnsweredOnceAsThePageReadsIt) {
  struct Case {
    std::function<Result<std::string>()> command;
    std::string envelope;
  };
  const std::vector<Case> cases = {
      {[] { return Result<std::string>(std::string(R"("0.1.2")")); }, R"({"ok":true,"value":"0.1.2"})"},
      {[] { return Result<std::string>(fail("estado bloqueado")); }, R"({"ok":false,"error":"estado bloqueado"})"},
      {[]() -> Result<std::string> { throw std::runtime_error("falla"); }, R"({"ok":false,"error":"falla"})"},
  };
  std::mutex m;
  std::vector<std::string> delivered;
  auto deliver = [&](std::string envelope) {
    std::lock_guard<std::mutex> lock(m);
    delivered.push_back(std::move(envelope));
  };
  CommandQueue queue(kStack);
  for (const Case& c : cases) answer_in_turn(queue, c.command, deliver);
  queue.wait_idle();
  std::vector<std::string> expected;
  for (const Case& c : cases) expected.push_back(c.envelope);
  EXPECT_EQ(delivered, expected);

  CommandQueue stuck(std::size_t{1} << 60);
  delivered.clear();
  answer_in_turn(stuck, cases[0].command, deliver);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].rfind(R"({"ok":false,"error":"no se pudo iniciar el hilo del comando: )", 0), 0u) << delivered[0];
}

}  // namespace
}  // namespace zunda
