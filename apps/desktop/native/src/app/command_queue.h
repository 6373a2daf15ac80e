// The window's commands, one at a time, in the order the page sent them: every
// command, whatever its name, waits in one queue for one worker thread. The
// main thread only queues, so the window never waits on the store, the bus or
// the disk, and the answers come back in the order the requests came.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "base/result.h"

namespace zunda {

// The command worker's stack, the same wherever commands are answered: the
// bodies parse and build documents of several megabytes.
inline constexpr std::size_t kCommandWorkerStack = 8 * 1024 * 1024;

class CommandQueue {
 public:
  explicit CommandQueue(std::size_t stack_bytes);
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;
  // Waits for the work already queued to finish.
  ~CommandQueue();

  // Queues job behind every job queued before it. The worker ends when the
  // queue runs dry; the next job starts a new one. The error is the system's
  // reason when a worker was needed and could not be started: job then never
  // runs.
  Status submit(std::function<void()> job);

  // Returns once the queue has run dry.
  void wait_idle();

 private:
  void drain();

  const std::size_t stack_bytes_;
  std::mutex mutex_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  bool worker_running_ = false;
};

// One page request's road, the window's and the browser tests' host's alike:
// command runs in the queue behind every request queued before it, and
// deliver is given its reply as the page reads it (reply_envelope), on the
// worker. An exception from command answers as its failure. When no worker can
// be had, deliver is given that refusal at once, on the caller's thread.
void answer_in_turn(CommandQueue& queue, std::function<Result<std::string>()> command,
                    std::function<void(std::string)> deliver);

}  // namespace zunda
