#include "app/command_queue.h"

#include <exception>

#include "app/dispatch.h"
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

namespace {

Result<std::string> run_guarded(const std::function<Result<std::string>()>& command) {
  try {
    return command();
  } catch (const std::exception& e) {
    return fail(e.what());
  } catch (...) {
    return fail("error interno");
  }
}

}  // namespace

void answer_in_turn(CommandQueue& queue, std::function<Result<std::string>()> command,
                    std::function<void(std::string)> deliver) {
  Status queued = queue.submit([command, deliver] { deliver(reply_envelope(run_guarded(command))); });
  if (!queued) deliver(reply_envelope(fail("no se pudo iniciar el hilo del comando: " + queued.error())));
}

}  // namespace zunda
