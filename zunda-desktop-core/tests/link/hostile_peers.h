// Peers that play against the desktop's bounds: one that sends a byte now and
// then and never ends its line, hellos changed at will, peers that guess the
// paired phone's proof, peers that hold sessions open with hellos recorded on
// the LAN, and a check that the desktop closed a connection. The peers may
// stand for other hosts of the network: they connect from other loopback
// addresses. Each is bounded in count and time and stops by itself.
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
#include "link/line_reader.h"
#include "phone_flows.h"
#include "platform/socket.h"

namespace zunda::testing {

// True when the desktop closes (or resets) the connection within `within`;
// whatever it sends before is read and dropped. A raised `stop` gives up at once.
inline bool closes_within(platform::Stream& stream, std::chrono::milliseconds within,
                          const std::atomic<bool>* stop = nullptr) {
  if (!stream.set_receive_timeout(std::chrono::milliseconds{50}).ok()) return false;
  const auto until = std::chrono::steady_clock::now() + within;
  char buf[512];
  while (std::chrono::steady_clock::now() < until && !(stop != nullptr && *stop)) {
    auto got = stream.receive(buf, sizeof buf);
    if (!got.ok() || got->kind == platform::Received::Kind::end) return true;
  }
  return false;
}

// `count` addresses of other hosts on the loopback network, from 127.0.0.2 up;
// the phone under test stays on 127.0.0.1.
inline std::vector<std::string> other_hosts(int count) {
  std::vector<std::string> hosts;
  for (int i = 0; i < count; ++i) hosts.push_back("127.0.0." + std::to_string(2 + i));
  return hosts;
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

// Peers that run one loop each on a thread of their own, until they are
// stopped, have run for `at_most` or have made `most` connections; peer p
// connects from hosts[p % hosts.size()].
class PeerCrowd {
 public:
  using Visit = std::function<void(platform::Stream&, const std::atomic<bool>& done)>;

  PeerCrowd(int peers, std::uint16_t port, std::vector<std::string> hosts, int most, std::chrono::seconds at_most,
            Visit visit)
      : hosts_(std::move(hosts)), visit_(std::move(visit)) {
    for (int p = 0; p < peers; ++p) {
      threads_.emplace_back([this, p, port, most, at_most] {
        const std::string& from = hosts_[static_cast<std::size_t>(p) % hosts_.size()];
        const auto until = std::chrono::steady_clock::now() + at_most;
        for (int i = 0; i < most && !done_ && std::chrono::steady_clock::now() < until; ++i) {
          auto stream = platform::Stream::connect_from(from, "127.0.0.1", port);
          if (!stream) {
            std::this_thread::sleep_for(std::chrono::milliseconds{10});
            continue;
          }
          visit_(*stream, done_);
        }
        ++ended_;
      });
    }
  }
  ~PeerCrowd() { stop(); }
  PeerCrowd(const PeerCrowd&) = delete;
  PeerCrowd& operator=(const PeerCrowd&) = delete;

  // True when every peer was still at it until now.
  bool stop() {
    const bool throughout = ended_ == 0;
    done_ = true;
    for (std::thread& t : threads_) {
      if (t.joinable()) t.join();
    }
    return throughout;
  }
  std::size_t size() const { return threads_.size(); }

 private:
  const std::vector<std::string> hosts_;
  const Visit visit_;
  std::atomic<bool> done_{false};
  std::atomic<int> ended_{0};
  std::vector<std::thread> threads_;
};

// Every phone on the LAN hears the deviceId in the paired phone's hellos: 64
// peers send resume hellos with it and a proof of their own making, again
// and again, until they are stopped. Bounded in count and time: each peer
// stops after 10000 hellos or 100 s.
class GuessingPeers {
 public:
  GuessingPeers(std::uint16_t port, const PairedPhone& phone, std::vector<std::string> hosts = {"127.0.0.1"})
      : crowd_(64, port, std::move(hosts), 10000, std::chrono::seconds{100},
               [this, &phone](platform::Stream& stream, const std::atomic<bool>& done) {
                 std::array<std::uint8_t, 32> proof{};
                 random_bytes(proof);
                 const std::string line = hello(phone, {}, [&](json::Object& o) {
                   o.set("proofB64", json::Value(encode_b64(proof.data(), proof.size())));
                 });
                 if (stream.write_all(line + "\n").ok()) ++guesses_;
                 (void)closes_within(stream, std::chrono::seconds{10}, &done);
               }) {}
  // True when every peer was still guessing until now.
  bool stop() { return crowd_.stop(); }
  int guesses() const { return guesses_; }

 private:
  std::atomic<int> guesses_{0};
  PeerCrowd crowd_;  // last: its threads end before the count goes
};

// Hellos recorded on the LAN pass their proof again once the desktop has
// forgotten their nonces, at every start of its server and whenever its set
// passes 2,048. Each of `peers` holders replays one, gets RESUME_ACCEPT, never
// sends a frame and keeps the connection open until the desktop closes it,
// then comes back with the next 50 ms later. The recordings never run out: each holder
// makes its hellos with the phone's key, as the phone made the recorded ones.
// Bounded: each holder makes at most 2000 connections in at most 100 s.
class SilentHolders {
 public:
  SilentHolders(int peers, std::uint16_t port, const PairedPhone& phone, std::vector<std::string> hosts)
      : crowd_(peers, port, std::move(hosts), 2000, std::chrono::seconds{100},
               [this, &phone](platform::Stream& stream, const std::atomic<bool>& done) {
                 if (!stream.write_all(hello(phone) + "\n").ok()) return;
                 PhoneLink link(std::move(stream));
                 auto answer = link.read_plain_line();
                 if (!answer.ok() || !answer->has_value() || answer->value().find("RESUME_ACCEPT") == std::string::npos)
                   return;
                 ++accepted_;
                 ++held_;
                 (void)closes_within(link.writer(), std::chrono::seconds{100}, &done);
                 --held_;
                 if (!done) std::this_thread::sleep_for(std::chrono::milliseconds{50});
               }) {}
  bool stop() { return crowd_.stop(); }
  std::size_t size() const { return crowd_.size(); }
  // Hellos that got RESUME_ACCEPT so far, and the connections held open now.
  int accepted() const { return accepted_; }
  int held() const { return held_; }

 private:
  std::atomic<int> accepted_{0};
  std::atomic<int> held_{0};
  PeerCrowd crowd_;  // last: its threads end before the counts go
};

}  // namespace zunda::testing
