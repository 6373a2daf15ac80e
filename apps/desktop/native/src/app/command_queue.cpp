#include "app/command_queue.h"

#include "app/platform.h"

namespace zunda {

CommandQueue::CommandQueue(std::size_t stack_bytes) : stack_bytes_(stack_bytes) {}

CommandQueue::~CommandQueue() { wait_idle(); }

Status CommandQueue::submit(std::function<void()> job) {
  std::lock_guard<std::mutex> lock(mutex_);
  jobs_.push_back(std::move(job));
  if (worker_running_) return ok_status();
  // Started under the lock, so no job joins a queue whose worker never came.
  Status started = platform::start_detached_thread("command", stack_bytes_, [this] { drain(); });
  if (started) worker_running_ = true;
  else jobs_.pop_back();  // with no worker running, the queue held nothing else
  return started;
}

void CommandQueue::drain() {
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (jobs_.empty()) {
        worker_running_ = false;
        idle_.notify_all();
        return;
      }
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    try {
      job();
    } catch (...) {
      // A job answers its own failures; one that throws still leaves the queue running.
    }
  }
}

void CommandQueue::wait_idle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return !worker_running_; });
}

}  // namespace zunda
