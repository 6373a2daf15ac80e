#include "app/command_lanes.h"

#include "app/platform.h"

namespace zunda {

CommandLanes::CommandLanes(std::size_t stack_bytes) : stack_bytes_(stack_bytes) {}

CommandLanes::~CommandLanes() { wait_idle(); }

Status CommandLanes::submit(std::string_view name, std::function<void()> job) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto lane = lanes_.find(name); lane != lanes_.end()) {
    lane->second.push_back(std::move(job));
    return ok_status();
  }
  auto [lane, added] = lanes_.emplace(std::string(name), std::deque<std::function<void()>>{});
  lane->second.push_back(std::move(job));
  // Started under the lock, so no other job joins a lane whose worker never came.
  Status started = platform::start_detached_thread("command", stack_bytes_, [this, key = lane->first] { drain(key); });
  if (!started) {
    lanes_.erase(lane);
    if (lanes_.empty()) idle_.notify_all();
  }
  return started;
}

void CommandLanes::drain(const std::string& name) {
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto lane = lanes_.find(name);
      if (lane->second.empty()) {
        lanes_.erase(lane);
        if (lanes_.empty()) idle_.notify_all();
        return;
      }
      job = std::move(lane->second.front());
      lane->second.pop_front();
    }
    try {
      job();
    } catch (...) {
      // A job answers its own failures; one that throws still leaves the lane running.
    }
  }
}

void CommandLanes::wait_idle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return lanes_.empty(); });
}

}  // namespace zunda
