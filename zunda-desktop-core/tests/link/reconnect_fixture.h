// The reconnect server over 127.0.0.1 with our test phone, as the reconnect
// tests and the load harness start it: short times, a fresh database, a phone
// paired through the pairing listener, and whole synchronisations.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "../support/temp_dir.h"
#include "base/result.h"
#include "link/pairing_server.h"
#include "link/sync_server.h"
#include "phone_flows.h"
#include "store/store.h"

namespace zunda::testing {

inline SyncServerLimits quick_limits() {
  using namespace std::chrono_literals;
  SyncServerLimits l;
  l.idle_poll = 5ms;
  l.error_backoff = 20ms;
  l.read_timeout = 100ms;
  l.reject_pause = 20ms;
  return l;
}

// The server's own limits, but for how soon a waiting read looks at the stop
// flag, so that each test's server ends at once.
inline SyncServerLimits limits_in_use() {
  SyncServerLimits l;
  l.read_timeout = std::chrono::milliseconds{100};
  return l;
}

inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds within = std::chrono::seconds{10}) {
  const auto until = std::chrono::steady_clock::now() + within;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds{5});
  }
  return true;
}

inline std::string reject_line(const char* reason) {
  return std::string(R"({"reason":")") + reason + R"(","type":"RESUME_REJECT","v":"2.0.0"})";
}

class Reconnect : public ::testing::Test {
 protected:
  void SetUp() override { restart(quick_limits()); }

  void restart(SyncServerLimits limits) {
    server_.reset();
    auto started = SyncServer::start(db(), "127.0.0.1", 0, limits);
    ASSERT_TRUE(started.ok()) << started.error();
    server_.emplace(std::move(*started));
    port_ = SyncServer::port(*server_);
  }

  std::filesystem::path db() const { return dir_ / "zunda-redirazora.db"; }
  Store store() { return std::move(Store::open(db())).value(); }
  SyncServerStatus status() const { return SyncServer::status(*server_); }

  // A phone paired through the pairing listener, which told it this server's port.
  PairedPhone pair() {
    auto paired = pair_through_listener(db(), port_);
    EXPECT_TRUE(paired.ok()) << paired.error();
    if (!paired.ok()) return {};
    EXPECT_EQ(paired->resume_port, port_);
    return std::move(*paired);
  }

  Resumed resume(const PairedPhone& phone, std::string nonce = random_nonce_b64()) {
    auto r = resume_phone("127.0.0.1", port_, phone, std::move(nonce));
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? std::move(*r) : Resumed{};
  }

  // A raw first line and the one line the server answers (none when it just closes).
  std::optional<std::string> send_raw(std::string_view line) {
    PhoneLink link(platform::Stream::connect("127.0.0.1", port_).value());
    EXPECT_TRUE(link.send_line(line).ok());
    auto answer = link.read_plain_line();
    if (!answer.ok() || !answer->has_value()) return std::nullopt;
    auto end = link.read_plain_line();  // the server closes after its one line
    EXPECT_TRUE(!end.ok() || !end->has_value());
    return **answer;
  }

  bool idle() const { return !status().connected; }

  TempDir dir_;
  std::optional<SyncServerHandle> server_;
  std::uint16_t port_ = 0;
};

// One whole synchronisation of the real phone: resumed, one record sent and
// acknowledged, closed. The refusal or failure otherwise.
inline Result<Unit> sync_once(std::uint16_t port, const PairedPhone& phone, const std::string& id) {
  auto r = resume_phone("127.0.0.1", port, phone);
  if (!r.ok()) return std::move(r).take_error();
  if (!r->session.has_value()) return fail(r->reject_reason);
  auto ack = request(*r->session->link, "DATA", envelope_json(id, "supplier", R"({"id":"s"})"));
  if (!ack.ok()) return std::move(ack).take_error();
  if (ack->type != "ACK") return fail(ack->type);
  if (auto closed = r->session->link->send("CLOSE", "{}"); !closed.ok()) return std::move(closed).take_error();
  return Unit{};
}

}  // namespace zunda::testing
