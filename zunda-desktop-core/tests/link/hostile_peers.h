// Peers that play against the desktop's bounds: one that sends a byte now and
// then and never ends its line, hellos changed at will, peers that guess the
// paired phone's proof, and a check that the desktop closed a connection. Each
// is bounded in time and stops by itself.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/base64.h"
#include "base/random.h"
#include "json/json.h"
#include "phone_flows.h"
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

// The hello line of this phone with a fresh nonce, changed by the test.
inline std::string hello(const PairedPhone& phone, const std::function<void(PhoneResume&)>& before = {},
                         const std::function<void(json::Object&)>& after = {}) {
  PhoneResume r;
  r.device_id = phone.device_id;
  r.nonce_b64 = random_nonce_b64();
  if (before) before(r);
  std::string line = r.hello_line(phone.resume_key);
  if (!after) return line;
  json::Value v = json::parse(line).value();
  after(v.object());
  return json::write(v);
}

// Every phone on the LAN hears the deviceId in the paired phone's hellos: 64
// peers send resume hellos with it and a proof of their own making, again
// and again, until they are stopped. Bounded in count and time: each peer
// stops after 10000 hellos or 100 s.
class GuessingPeers {
 public:
  GuessingPeers(std::uint16_t port, const PairedPhone& phone) {
    for (int p = 0; p < 64; ++p) {
      peers_.emplace_back([this, port, &phone] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds{100};
        for (int i = 0; i < 10000 && !done_ && std::chrono::steady_clock::now() < until; ++i) {
          auto stream = platform::Stream::connect("127.0.0.1", port);
          if (!stream) continue;
          std::array<std::uint8_t, 32> proof{};
          random_bytes(proof);
          const std::string line = hello(phone, {}, [&](json::Object& o) {
            o.set("proofB64", json::Value(encode_b64(proof.data(), proof.size())));
          });
          if (stream->write_all(line + "\n").ok()) ++guesses_;
          (void)closes_within(*stream, std::chrono::seconds{10});
        }
        ++ended_;
      });
    }
  }
  ~GuessingPeers() { stop(); }
  GuessingPeers(const GuessingPeers&) = delete;
  GuessingPeers& operator=(const GuessingPeers&) = delete;
  // True when every peer was still guessing until now.
  bool stop() {
    const bool throughout = ended_ == 0;
    done_ = true;
    for (std::thread& t : peers_) {
      if (t.joinable()) t.join();
    }
    return throughout;
  }
  int guesses() const { return guesses_; }

 private:
  std::atomic<bool> done_{false};
  std::atomic<int> guesses_{0};
  std::atomic<int> ended_{0};
  std::vector<std::thread> peers_;
};

}  // namespace zunda::testing
