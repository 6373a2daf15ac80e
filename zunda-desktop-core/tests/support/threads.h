// The threads of the test's own process, counted from /proc: how many run now
// (of a child's too), and the most that ran while a watch looked, with the
// keyring's helpers among them.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace zunda::testing {

// The threads the process runs now: the test's own, or a child's.
inline std::size_t thread_count(const std::string& process = "self") {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/" + process + "/task"), {}));
}

// The keyring's helpers the process has run so far, each thread once.
inline void note_keyring_helpers(std::set<std::string>& seen) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name == "keyring") seen.insert(task.path().filename().string());
  }
}

// The most threads this process ran while it watched, and the keyring's
// helpers among them.
class ThreadWatch {
 public:
  ThreadWatch() : most_(thread_count()), thread_([this] {
    while (!done_) {
      const std::size_t now = thread_count();
      if (now > most_) most_ = now;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        note_keyring_helpers(helpers_);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds{10});
    }
  }) {}
  ~ThreadWatch() { stop(); }
  ThreadWatch(const ThreadWatch&) = delete;
  ThreadWatch& operator=(const ThreadWatch&) = delete;
  void stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::size_t most() const { return most_; }
  std::size_t keyring_helpers() {
    std::lock_guard<std::mutex> lock(mutex_);
    return helpers_.size();
  }

 private:
  std::atomic<bool> done_{false};
  std::atomic<std::size_t> most_;
  std::mutex mutex_;
  std::set<std::string> helpers_;
  std::thread thread_;
};

}  // namespace zunda::testing
