// Sessions that fall silent with their sockets open, as a phone that left the
// Wi-Fi mid-sync leaves them: 64 of them take every place, and once the idle
// bound has passed the desktop has closed them all and the phone, on
// 127.0.0.1, synchronises again. A slow phone that sends a frame every 20 s
// is never cut meanwhile. The bound in use and how these times scale with it:
// idle_fixture.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hostile_peers.h"
#include "idle_fixture.h"
#include "link/sync_server.h"
#include "phone_flows.h"
#include "reconnect_fixture.h"
#include "store/store.h"

namespace zunda {
namespace {

using namespace std::chrono_literals;
using testing::idle_bound;
using testing::PairedPhone;
using testing::PhoneSession;
using testing::ReconnectIdle;
using testing::scaled;
using testing::seconds;
using testing::sync_once;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

// When each of these sessions was closed by the desktop, polled until all are
// or `until` has passed; none for those still open then.
std::vector<std::optional<Clock::time_point>> closings(std::vector<PhoneSession>& sessions, Clock::time_point until) {
  std::vector<std::optional<Clock::time_point>> closed(sessions.size());
  for (auto& s : sessions) (void)s.link->writer().set_receive_timeout(1ms);
  char buf[512];
  std::size_t open = sessions.size();
  while (open > 0 && Clock::now() < until) {
    for (std::size_t i = 0; i < sessions.size(); ++i) {
      if (closed[i]) continue;
      auto got = sessions[i].link->writer().receive(buf, sizeof buf);
      if (!got.ok() || got->kind == platform::Received::Kind::end) {
        closed[i] = Clock::now();
        --open;
      }
    }
    std::this_thread::sleep_for(5ms);
  }
  return closed;
}

// 64 sessions of the phone, each with one acknowledged DATA, then silent with
// their sockets open: every place is taken and the phone is shut out. Within
// 240 s the desktop has closed all 64, none before the bound, and the phone
// synchronises in at least 90 % of its tries over the next 60 s.
TEST_F(ReconnectIdle, SixtyFourSilentSessionsGiveThePhoneItsPlacesBack) {
  const PairedPhone phone = pair();
  const SyncServerLimits limits;
  std::vector<PhoneSession> silent;
  std::vector<Clock::time_point> spoke;
  for (std::size_t i = 0; i < limits.max_sessions; ++i) {
    // Before its DATA, so the desktop's wait after answering it starts later.
    spoke.push_back(Clock::now());
    auto s = spoken_session(phone, "callada-" + std::to_string(i));
    ASSERT_TRUE(s.has_value());
    silent.push_back(std::move(*s));
  }
  const auto last_spoke = Clock::now();
  // Shut out while all 64 hold their places; on a machine so busy that the
  // openings took longer than the bound, the first ones may have given theirs
  // back already.
  if (sync_once(port_, phone, "sin-lugar").ok()) {
    acknowledged_.push_back("sin-lugar");
    EXPECT_GE(Clock::now() - spoke.front(), idle_bound()) << "a place was free beside 64 sessions";
  }

  const auto closed = closings(silent, last_spoke + scaled(240s));
  const auto all_closed = Clock::now();
  const auto closed_count = static_cast<std::size_t>(
      std::count_if(closed.begin(), closed.end(), [](const auto& c) { return c.has_value(); }));
  Clock::duration shortest = Clock::duration::max(), longest{};
  for (std::size_t i = 0; i < closed.size(); ++i) {
    if (!closed[i]) continue;
    shortest = std::min(shortest, *closed[i] - spoke[i]);
    longest = std::max(longest, *closed[i] - spoke[i]);
  }
  std::cout << closed_count << " de " << silent.size() << " sesiones calladas cerradas " << seconds(shortest)
            << " a " << seconds(longest) << " s después de abrirse con su DATA, todas a los "
            << seconds(all_closed - last_spoke) << " s del último\n";
  ASSERT_EQ(closed_count, silent.size());
  EXPECT_GE(shortest, idle_bound()) << "closed before the bound";

  expect_the_phone_syncs_in_nine_tries_of_ten(phone);
  EXPECT_TRUE(testing::eventually([&] { return idle() && status().last_sync_at.has_value(); }));
  EXPECT_EQ(status().last_error, std::nullopt);
  expect_every_acknowledged_stored();
}

// A slow phone sends a DATA every 20 s for 105 s: its session is never
// closed, every DATA is answered, while eight sessions beside it that fell
// silent after their one DATA are closed at the bound.
TEST_F(ReconnectIdle, ASessionWithADataEveryTwentySecondsIsNeverClosed) {
  const PairedPhone phone = pair();
  std::vector<PhoneSession> silent;
  std::vector<Clock::time_point> spoke;
  for (int i = 0; i < 8; ++i) {
    spoke.push_back(Clock::now());  // before its DATA
    auto s = spoken_session(phone, "al-lado-" + std::to_string(i));
    ASSERT_TRUE(s.has_value());
    silent.push_back(std::move(*s));
  }
  auto slow = spoken_session(phone, "lento-0");
  ASSERT_TRUE(slow.has_value());
  const auto began = Clock::now();
  std::vector<std::optional<Clock::time_point>> closed;
  std::thread watch_silent([&] { closed = closings(silent, began + scaled(240s)); });

  int frames = 1;
  bool answered = true;
  for (auto next = began + scaled(20s); answered && next <= began + scaled(105s); next += scaled(20s)) {
    std::this_thread::sleep_until(next);
    const std::string id = "lento-" + std::to_string(frames++);
    auto ack = testing::request(*slow->link, "DATA", testing::envelope_json(id, "supplier", R"({"id":"s"})"));
    answered = ack.ok() && ack->type == "ACK";
    EXPECT_TRUE(answered) << id << " at " << seconds(Clock::now() - began)
                          << " s: " << (ack.ok() ? ack->type : ack.error());
    if (answered) acknowledged_.push_back(id);
  }
  std::this_thread::sleep_until(began + scaled(105s));
  watch_silent.join();
  ASSERT_TRUE(answered);
  const auto held = Clock::now() - began;
  std::cout << "sesión lenta: " << frames << " DATA en " << seconds(held) << " s, abierta\n";
  for (std::size_t i = 0; i < closed.size(); ++i) {
    ASSERT_TRUE(closed[i].has_value()) << "silent session " << i << " still open";
    EXPECT_GE(*closed[i] - spoke[i], idle_bound()) << i;
  }
  // Still open: it answers a PULL, then ends at the phone's CLOSE as a sync.
  auto pulled = testing::request(*slow->link, "PULL", "{}");
  ASSERT_TRUE(pulled.ok()) << pulled.error();
  EXPECT_EQ(pulled->type, "PULL_RESULT");
  ASSERT_TRUE(slow->link->send("CLOSE", "{}").ok());
  EXPECT_TRUE(testing::eventually([&] { return idle() && status().last_sync_at.has_value(); }));
  EXPECT_EQ(status().last_error, std::nullopt);
  expect_every_acknowledged_stored();
}

}  // namespace
}  // namespace zunda
