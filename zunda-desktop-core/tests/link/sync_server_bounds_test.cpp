// The reconnect server's bounds against hostile peers, one case at a time:
// idle and overdue hellos, floods of refused ones, and hellos recorded on the
// LAN that pass their proof and then never open a frame. The peers stand for
// other hosts (127.0.0.2 and up), the phone is on 127.0.0.1. The same bounds
// under long loads are in link_load/.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "hostile_peers.h"
#include "link/sync_server.h"
#include "phone_flows.h"
#include "reconnect_fixture.h"
#include "store/store.h"

namespace zunda {
namespace {

using namespace std::chrono_literals;
using testing::closes_within;
using testing::eventually;
using testing::hello;
using testing::limits_in_use;
using testing::PairedPhone;
using testing::PhoneLink;
using testing::quick_limits;
using testing::Reconnect;
using testing::reject_line;
using Clock = std::chrono::steady_clock;

// True when the desktop has closed the connection; bytes it sent are dropped.
bool is_closed(platform::Stream& stream) {
  if (!stream.set_receive_timeout(10ms).ok()) return true;
  char buf[512];
  for (;;) {
    auto got = stream.receive(buf, sizeof buf);
    if (!got.ok() || got->kind == platform::Received::Kind::end) return true;
    if (got->kind == platform::Received::Kind::timed_out) return false;
  }
}

// The positions of the closed ones among these connections.
std::set<std::size_t> closed_among(std::vector<platform::Stream>& streams) {
  std::set<std::size_t> closed;
  for (std::size_t i = 0; i < streams.size(); ++i) {
    if (is_closed(streams[i])) closed.insert(i);
  }
  return closed;
}

// A connection from `from` whose hello passed its proof and got RESUME_ACCEPT,
// and that sends nothing more.
std::unique_ptr<PhoneLink> silent_session(std::string_view from, std::uint16_t port, const std::string& hello_line) {
  auto link = std::make_unique<PhoneLink>(platform::Stream::connect_from(from, "127.0.0.1", port).value());
  EXPECT_TRUE(link->send_line(hello_line).ok());
  auto accept = link->read_plain_line();
  EXPECT_TRUE(accept.ok() && accept->has_value() && accept->value().find("RESUME_ACCEPT") != std::string::npos)
      << from;
  return link;
}

TEST_F(Reconnect, FortyIdleConnectionsDoNotKeepARealPhoneOut) {
  const PairedPhone phone = pair();
  std::vector<platform::Stream> idle_ones;
  for (int i = 0; i < 40; ++i) idle_ones.push_back(platform::Stream::connect("127.0.0.1", port_).value());
  std::this_thread::sleep_for(100ms);

  auto r = resume(phone);
  ASSERT_TRUE(r.session.has_value()) << r.reject_reason;
  ASSERT_TRUE(
      testing::request(*r.session->link, "DATA", testing::envelope_json("entre-40", "supplier", R"({"id":"s"})")).ok());
  ASSERT_TRUE(r.session->link->send("CLOSE", "{}").ok());
  EXPECT_TRUE(eventually([&] { return status().last_sync_at.has_value(); }));
  EXPECT_EQ(store().count_received().value(), 1);

  // The ones that waited longest were closed to make room.
  std::size_t closed = 0;
  for (auto& s : idle_ones) {
    ASSERT_TRUE(s.set_receive_timeout(20ms).ok());
    char byte;
    auto got = s.receive(&byte, 1);
    if (got.ok() && got->kind == platform::Received::Kind::end) ++closed;
  }
  EXPECT_GE(closed, 9u);
}

TEST_F(Reconnect, ClosesAConnectionThatKeepsItsHelloBack) {
  SyncServerLimits limits = quick_limits();
  limits.hello_deadline = 200ms;
  restart(limits);
  for (std::string_view sent : {std::string_view(), std::string_view(R"({"v":"2.0.0","type")")}) {
    PhoneLink slow(platform::Stream::connect("127.0.0.1", port_).value());
    if (!sent.empty()) {
      ASSERT_TRUE(slow.writer().write_all(sent).ok());
    }
    const auto since = Clock::now();
    auto end = slow.read_plain_line();
    EXPECT_TRUE(end.ok() && !end->has_value());
    EXPECT_LT(Clock::now() - since, 5s);
  }
  ASSERT_TRUE(eventually([&] { return idle(); }));
  EXPECT_EQ(status().last_error, std::nullopt);
}

// How many of these connections the desktop has closed.
std::size_t closed_ones(std::vector<platform::Stream>& streams) {
  std::size_t closed = 0;
  for (auto& s : streams) {
    EXPECT_TRUE(s.set_receive_timeout(20ms).ok());
    char byte;
    auto got = s.receive(&byte, 1);
    if (!got.ok() || got->kind == platform::Received::Kind::end) ++closed;
  }
  return closed;
}

TEST_F(Reconnect, OnlyUnprovenConnectionsMakeRoomAndSessionsHaveAHardBound) {
  SyncServerLimits limits = quick_limits();
  limits.max_unproven = 2;
  limits.max_sessions = 2;
  restart(limits);
  const PairedPhone phone = pair();
  std::vector<testing::PhoneSession> sessions;
  for (int i = 0; i < 2; ++i) {
    auto r = resume(phone);
    ASSERT_TRUE(r.session.has_value()) << r.reject_reason;
    ASSERT_TRUE(testing::request(*r.session->link, "PULL", "{}").ok());
    sessions.push_back(std::move(*r.session));
  }

  // Ten idle connections push each other out; the sessions stay.
  std::vector<platform::Stream> idle_ones;
  for (int i = 0; i < 10; ++i) idle_ones.push_back(platform::Stream::connect("127.0.0.1", port_).value());
  EXPECT_TRUE(eventually([&] { return closed_ones(idle_ones) >= 8; }));
  for (auto& session : sessions) EXPECT_TRUE(testing::request(*session.link, "PULL", "{}").ok());

  // A third phone that proves itself finds no room and is closed without a word.
  auto third = testing::resume_phone("127.0.0.1", port_, phone);
  EXPECT_FALSE(third.ok() && third->session.has_value());
  for (auto& session : sessions) EXPECT_TRUE(testing::request(*session.link, "PULL", "{}").ok());

  // One session ends: its place is free again.
  ASSERT_TRUE(sessions[0].link->send("CLOSE", "{}").ok());
  bool synchronised = false;
  for (int attempt = 0; attempt < 100 && !synchronised; ++attempt) {
    auto r = testing::resume_phone("127.0.0.1", port_, phone);
    synchronised = r.ok() && r->session.has_value();
    if (!synchronised) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(synchronised);
  EXPECT_EQ(status().last_error, std::nullopt);
}

TEST_F(Reconnect, AFloodOfRefusedHellosDoesNotKeepARealPhoneOut) {
  SyncServerLimits limits = quick_limits();
  limits.reject_pause = 400ms;  // as in use: refused connections linger
  restart(limits);
  const PairedPhone phone = pair();

  // Garbage hellos, a few hundred a second, bounded in count and time.
  std::atomic<bool> done{false};
  std::atomic<int> flooded{0};
  std::thread flood([&] {
    const auto until = Clock::now() + 60s;
    while (!done && flooded < 6000 && Clock::now() < until) {
      auto garbage = platform::Stream::connect("127.0.0.1", port_);
      if (garbage.ok() && garbage->write_all("basura\n").ok()) ++flooded;
      std::this_thread::sleep_for(1ms);
    }
  });

  int completed = 0;
  for (int i = 0; i < 20; ++i) {
    auto r = testing::resume_phone("127.0.0.1", port_, phone);
    if (!r.ok() || !r->session.has_value()) {
      ADD_FAILURE() << "sync " << i << ": " << (r.ok() ? r->reject_reason : r.error());
      continue;
    }
    const std::string id = "inundado-" + std::to_string(i);
    auto ack = testing::request(*r->session->link, "DATA", testing::envelope_json(id, "supplier", R"({"id":"s"})"));
    if (ack.ok() && ack->type == "ACK" && r->session->link->send("CLOSE", "{}").ok()) ++completed;
    else ADD_FAILURE() << "sync " << i << ": " << (ack.ok() ? ack->type : ack.error());
  }
  const int sent_while_syncing = flooded;
  done = true;
  flood.join();
  EXPECT_EQ(completed, 20);
  EXPECT_GT(sent_while_syncing, 20);  // the flood really ran alongside
  EXPECT_TRUE(eventually([&] { return store().count_received().value() == 20 && status().last_sync_at; }));
}


// At the session bound a phone whose proof passed takes the place of a session
// that has opened no frame: one from the address that holds the most of them,
// the oldest there. A session that has spoken keeps its place, and once every
// place holds one, the newcomer is closed without a word.
TEST_F(Reconnect, AtTheSessionBoundASilentSessionFromTheBusiestAddressGivesWay) {
  SyncServerLimits limits = quick_limits();
  limits.max_sessions = 4;
  limits.first_frame_deadline = 60s;
  restart(limits);
  const PairedPhone phone = pair();
  std::vector<testing::PhoneSession> spoken;
  auto speak = [&] {
    auto r = resume(phone);
    if (!r.session.has_value()) return false;
    if (!testing::request(*r.session->link, "PULL", "{}").ok()) return false;
    spoken.push_back(std::move(*r.session));
    return true;
  };
  ASSERT_TRUE(speak());
  std::vector<std::unique_ptr<PhoneLink>> silent;
  for (const char* from : {"127.0.0.3", "127.0.0.2", "127.0.0.2"}) silent.push_back(silent_session(from, port_, hello(phone)));
  auto closed_silent = [&] {
    std::set<std::size_t> closed;
    for (std::size_t i = 0; i < silent.size(); ++i) {
      if (is_closed(silent[i]->writer())) closed.insert(i);
    }
    return closed;
  };
  ASSERT_EQ(closed_silent(), std::set<std::size_t>{});

  struct Step {
    const char* why;
    std::set<std::size_t> closed;
  };
  const Step steps[] = {
      {"127.0.0.2 holds two: its first gives way, not the older one of 127.0.0.3", {1}},
      {"each address holds one: the older gives way", {0, 1}},
      {"the last silent one", {0, 1, 2}},
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(speak()) << step.why;
    EXPECT_EQ(closed_silent(), step.closed) << step.why;
  }
  auto fifth = testing::resume_phone("127.0.0.1", port_, phone);
  EXPECT_FALSE(fifth.ok() && fifth->session.has_value()) << "every place holds a session that has spoken";
  for (auto& session : spoken) EXPECT_TRUE(testing::request(*session.link, "PULL", "{}").ok());
  EXPECT_EQ(status().last_error, std::nullopt);
}

// Only a hello whose nonce is new takes a place: one seen before is refused
// and pushes no silent session out.
TEST_F(Reconnect, AHelloSeenBeforePushesNoSessionOut) {
  SyncServerLimits limits = quick_limits();
  limits.max_sessions = 1;
  limits.first_frame_deadline = 60s;
  restart(limits);
  const PairedPhone phone = pair();
  const std::string line = hello(phone);
  auto held = silent_session("127.0.0.2", port_, line);
  for (int i = 0; i < 3; ++i) {
    PhoneLink again(platform::Stream::connect_from("127.0.0.3", "127.0.0.1", port_).value());
    ASSERT_TRUE(again.send_line(line).ok());
    EXPECT_EQ(again.read_plain_line().value(), reject_line("repetido"));
  }
  EXPECT_FALSE(is_closed(held->writer()));
  auto fresh = resume(phone);
  ASSERT_TRUE(fresh.session.has_value()) << fresh.reject_reason;
  EXPECT_TRUE(is_closed(held->writer()));
  EXPECT_TRUE(testing::request(*fresh.session->link, "PULL", "{}").ok());
}

// Past the bound of unproven connections, one from the address that holds the
// most of them is closed, the first that came there; only when every address
// holds as many is it the first of all.
TEST_F(Reconnect, AtTheUnprovenBoundTheBusiestAddressGivesWay) {
  SyncServerLimits limits = quick_limits();
  limits.max_unproven = 3;
  limits.hello_deadline = 60s;
  restart(limits);
  struct Step {
    const char* from;
    std::set<std::size_t> closed;  // after it came, by position
  };
  const Step steps[] = {
      {"127.0.0.1", {}},           // the phone's hello, not sent yet
      {"127.0.0.2", {}},           //
      {"127.0.0.2", {}},           // at the bound
      {"127.0.0.3", {1}},          // 127.0.0.2 holds two
      {"127.0.0.3", {1, 3}},       // with the newcomer, so does 127.0.0.3
      {"127.0.0.4", {0, 1, 3}},    // every address holds one
  };
  std::vector<platform::Stream> connections;
  for (const Step& step : steps) {
    connections.push_back(platform::Stream::connect_from(step.from, "127.0.0.1", port_).value());
    EXPECT_TRUE(eventually([&] { return closed_among(connections) == step.closed; }, 5s))
        << connections.size() - 1 << " from " << step.from;
  }
  // Each was in the doorkeeper's hands when the next came: nothing more closes.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(closed_among(connections), steps[std::size(steps) - 1].closed);
}

// Under the server's own limits a session whose phone opens no frame holds its
// place for five seconds, and ends counting nothing.
TEST_F(Reconnect, ASilentSessionIsClosedAfterFiveSeconds) {
  restart(limits_in_use());
  const PairedPhone phone = pair();
  auto silent = silent_session("127.0.0.2", port_, hello(phone));
  const auto accepted = Clock::now();
  EXPECT_TRUE(closes_within(silent->writer(), 30s));
  const auto held = Clock::now() - accepted;
  EXPECT_GE(held, 4500ms);
  EXPECT_LT(held, 20s);
  ASSERT_TRUE(eventually([&] { return idle(); }));
  EXPECT_EQ(status().last_error, std::nullopt);
  EXPECT_EQ(status().last_sync_at, std::nullopt);
}

// A session whose phone has spoken and then falls silent, its socket open, is
// closed once the idle bound has passed, as if the phone had closed it: the
// acknowledged envelope stays, the device is stamped and nothing is an error.
TEST_F(Reconnect, ASessionThatFellSilentIsClosedAsIfItsPhoneHadClosedIt) {
  SyncServerLimits limits = quick_limits();
  limits.session_idle = 400ms;
  restart(limits);
  const PairedPhone phone = pair();
  auto r = resume(phone);
  ASSERT_TRUE(r.session.has_value()) << r.reject_reason;
  auto ack =
      testing::request(*r.session->link, "DATA", testing::envelope_json("callado-1", "supplier", R"({"id":"s"})"));
  ASSERT_TRUE(ack.ok()) << ack.error();
  EXPECT_EQ(ack->type, "ACK");
  const auto answered = Clock::now();
  EXPECT_TRUE(closes_within(r.session->link->writer(), 10s));
  EXPECT_GE(Clock::now() - answered, 390ms);
  ASSERT_TRUE(eventually([&] { return idle() && status().last_sync_at.has_value(); }));
  EXPECT_EQ(status().last_error, std::nullopt);
  EXPECT_EQ(store().count_received().value(), 1);
  EXPECT_TRUE(store().trusted_devices().value().at(0).last_sync_at.has_value());
}

// The bounds the server runs with unless a test passes others.
TEST(SyncServerLimitsInUse, SessionsIdleNinetySecondsAndConnectionsKeepAlive) {
  const SyncServerLimits limits;
  EXPECT_EQ(limits.session_idle, 90s);
  EXPECT_EQ(limits.keep_alive, (platform::KeepAlive{30s, 10s, 3}));
  EXPECT_EQ(limits.first_frame_deadline, 5s);
  EXPECT_EQ(limits.max_sessions, 64u);
  EXPECT_EQ(limits.max_unproven, 32u);
}

}  // namespace
}  // namespace zunda
