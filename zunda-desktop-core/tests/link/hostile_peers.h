// Peers that play against the desktop's bounds: one that sends a byte now and
// then and never ends its line, and a check that the desktop closed a
// connection. Each is bounded in time and stops by itself.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/socket.h"

namespace zunda::testing {

// True when the desktop closes (or resets) the connection within `within`;
// whatever it sends before is read and dropped.
inline bool closes_within(platform::Stream& stream, std::chrono::milliseconds within) {
  if (!stream.set_receive_timeout(std::chrono::milliseconds{50}).ok()) return false;
  const auto until = std::chrono::steady_clock::now() + within;
  char buf[512];
  while (std::chrono::steady_clock::now() < until) {
    auto got = stream.receive(buf, sizeof buf);
    if (!got.ok() || got->kind == platform::Received::Kind::end) return true;
  }
  return false;
}

// Writes one byte of an endless line every `every` on its own handle of the
// stream, until a write fails (the desktop closed) or `at_most` has passed.
class Trickler {
 public:
  Trickler(const platform::Stream& stream, std::chrono::milliseconds every,
           std::chrono::milliseconds at_most = std::chrono::seconds{20})
      : writer_(std::move(stream.try_clone()).value()), thread_([this, every, at_most] {
          const auto until = std::chrono::steady_clock::now() + at_most;
          while (!stop_ && std::chrono::steady_clock::now() < until && writer_.write_all("x").ok()) {
            std::this_thread::sleep_for(every);
          }
        }) {}
  ~Trickler() {
    stop_ = true;
    thread_.join();
  }

 private:
  platform::Stream writer_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace zunda::testing
