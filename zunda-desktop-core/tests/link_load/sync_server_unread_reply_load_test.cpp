// Sessions whose phone stops reading in the middle of a PULL while its system
// keeps the connection and announces a shut window, as a phone whose app froze
// mid-sync, or a man in the middle, leaves them: 64 of them take every place
// with their replies stuck, and once the idle bound has passed the desktop has
// ended them all and the phone, on 127.0.0.1, synchronises again. A phone that
// reads its long reply slowly is never cut. Each phone connection has a 4 KB
// receive buffer. The desktop is a process of its own, set up as the program
// is, so that its memory and threads are counted apart from the phones'. The
// bound in use and how these times scale with it: idle_fixture.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "idle_fixture.h"
#include "json/json.h"
#include "link/sync_server.h"
#include "phone_flows.h"
#include "reconnect_fixture.h"
#include "reconnect_host.h"
#include "store/store.h"
#include "unread_pulls.h"

namespace zunda {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::idle_bound;
using testing::PairedPhone;
using testing::PhoneSession;
using testing::ReconnectHost;
using testing::ReconnectIdle;
using testing::scaled;
using testing::seconds;
using testing::sync_once;
using Clock = std::chrono::steady_clock;

// True when the desktop has ended this connection: read to its end (the rest
// of a reply the system still delivers, then the end or a reset) within `within`.
bool ended_by_the_desktop(platform::Stream& stream, std::chrono::milliseconds within) {
  if (!stream.set_receive_timeout(100ms).ok()) return false;
  const auto until = Clock::now() + within;
  std::vector<char> buf(64 * 1024);
  while (Clock::now() < until) {
    auto got = stream.receive(buf.data(), buf.size());
    if (!got.ok() || got->kind == platform::Received::Kind::end) return true;
  }
  return false;
}

class ReconnectUnreadReply : public ReconnectIdle {
 protected:
  void SetUp() override {
    auto started = ReconnectHost::start(db(), idle_bound());
    ASSERT_TRUE(started.ok()) << started.error();
    host_.emplace(std::move(*started));
    port_ = host_->port();
    std::cout << "límite de inactividad: " << seconds(idle_bound()) << " s\n";
  }

  std::vector<std::string> queue_large_outbox() {
    Store s = store();
    auto ids = testing::queue_large_outbox(s);
    EXPECT_TRUE(ids.ok()) << ids.error();
    if (!ids.ok()) return {};
    // Kept beside the phone's records, as every local save is.
    acknowledged_.insert(acknowledged_.end(), ids->begin(), ids->end());
    return *ids;
  }

  testing::HostStatus status() {
    auto s = host_->status();
    EXPECT_TRUE(s.ok()) << s.error();
    return s.ok() ? *s : testing::HostStatus{};
  }
  bool idle() { return !status().connected; }

  std::optional<ReconnectHost> host_;
};

// 64 sessions of the phone, each with a 4 KB receive buffer and one
// acknowledged DATA, send PULL and never read again: every place is taken and
// the phone is shut out. Within 240 s the desktop has ended them, none before
// the bound, and the phone synchronises in at least 90 % of its tries over
// the next 60 s. Beside those tries a phone that takes 16 KB every 0.25 s
// receives its whole PULL_RESULT, which takes it longer than the bound in
// CTest, and confirms it. Threads go back to rest; every acknowledged
// envelope is stored. While the 64 replies are made and held the desktop has
// grown by at most twice their size, and once the sessions are gone it is
// back within 64 MB of its start (a safety check: what it reaches, and the
// target, are the figures of bench/unread_replies_bench.cpp).
TEST_F(ReconnectUnreadReply, SixtyFourSessionsThatNeverReadTheirPullGiveThePhoneItsPlacesBack) {
  const PairedPhone phone = pair();
  const std::vector<std::string> queued = queue_large_outbox();
  ASSERT_EQ(queued.size(), 40u);
  const std::size_t at_rest = host_->thread_count();
  const std::size_t resident_at_start = host_->resident_bytes();
  const SyncServerLimits limits;
  // Started together, as a phone's retries after a freeze come; the PULLs
  // once all have spoken, so that even a busy machine has all 64 replies
  // stuck before the first bound passes.
  auto started = testing::sessions_that_never_read_their_pull(port_, phone, "sin-leer-", limits.max_sessions);
  ASSERT_TRUE(started.ok()) << started.error();
  const auto pulled = Clock::now();
  std::vector<PhoneSession> unread = std::move(*started);
  for (std::size_t i = 0; i < unread.size(); ++i) acknowledged_.push_back("sin-leer-" + std::to_string(i));
  const std::size_t most_threads = host_->thread_count();
  // Every reply is held once its first bytes reach its phone; the desktop's
  // memory is the most it reached until then.
  std::size_t resident_held = 0;
  const bool all_held = eventually([&] {
    resident_held = std::max(resident_held, host_->resident_bytes());
    return testing::every_reply_reached(unread);
  }, scaled(60s) + 30s);

  // Shut out while all 64 hold their places: a try at least every second.
  // Making 64 replies of 2.7 MB takes the same time whatever the bound, and
  // longer on a busy machine: 30 s more than the scaled time allow for it.
  std::optional<Clock::time_point> back;
  int refused = 0;
  std::string last_failure;
  const auto give_up = pulled + scaled(240s) + (idle_bound() < SyncServerLimits{}.session_idle ? 30s : 0s);
  for (auto next = Clock::now(); !back && Clock::now() < give_up; next += scaled(1s)) {
    std::this_thread::sleep_until(next);
    const std::string id = "vuelta-" + std::to_string(refused);
    if (auto s = sync_once(port_, phone, id); s.ok()) {
      back = Clock::now();
      acknowledged_.push_back(id);
    } else {
      ++refused;
      last_failure = s.error();
    }
  }
  ASSERT_TRUE(back.has_value()) << "the phone never synchronised again: " << last_failure;
  std::cout << "el teléfono sincronizó de nuevo a los " << seconds(*back - pulled)
            << " s del primer PULL sin leer (" << refused << " intentos sin lugar antes)\n";
  EXPECT_GE(*back - pulled, idle_bound()) << "a place was free beside 64 sessions";

  // The slow phone, and beside it 30 tries over the next 60 s.
  std::optional<PhoneSession> slow = spoken_session(phone, "lenta", testing::kSmallReceiveBuffer);
  ASSERT_TRUE(slow.has_value());
  const auto slow_began = Clock::now();
  Result<std::optional<testing::PhoneLink::Reply>> slow_reply = fail("sin leer");
  std::thread slow_reader([&] {
    if (!slow->link->send("PULL", "{}").ok()) return;
    slow_reply = slow->link->receive_slowly(16 * 1024, 250ms, 240s);
  });
  expect_the_phone_syncs_in_nine_tries_of_ten(phone);

  slow_reader.join();
  const auto slow_read = Clock::now() - slow_began;
  ASSERT_TRUE(slow_reply.ok()) << slow_reply.error();
  ASSERT_TRUE(slow_reply->has_value()) << "the desktop ended the slow phone's session";
  EXPECT_EQ((*slow_reply)->type, "PULL_RESULT");
  EXPECT_EQ(testing::pulled_transfer_ids((*slow_reply)->payload), queued);
  // What the 64 replies are: each is the sealed payload in Base64.
  const std::size_t replies = limits.max_sessions * json::write((*slow_reply)->payload).size() / 3 * 4;
  ASSERT_TRUE(all_held) << "not every reply reached its phone";
  std::cout << "memoria residente: " << resident_at_start / 1'000'000 << " MB al empezar, "
            << resident_held / 1'000'000 << " MB con las 64 respuestas retenidas (" << replies / 1'000'000
            << " MB)\n";
  EXPECT_LE(resident_held, resident_at_start + 2 * replies);
  std::cout << "lectora lenta: PULL_RESULT entero en " << seconds(slow_read) << " s\n";
  auto delivered = testing::request(*slow->link, "DELIVERED", testing::delivered_json(queued));
  ASSERT_TRUE(delivered.ok()) << delivered.error();
  EXPECT_EQ(json::write(delivered->payload), R"({"delivered":40,"ok":true})");
  ASSERT_TRUE(slow->link->send("CLOSE", "{}").ok());

  int ended = 0;
  for (PhoneSession& s : unread) ended += ended_by_the_desktop(s.link->writer(), 30s) ? 1 : 0;
  EXPECT_EQ(ended, static_cast<int>(unread.size()));
  unread.clear();
  EXPECT_TRUE(eventually([&] { return idle() && host_->thread_count() <= at_rest + 2; }, 30s))
      << host_->thread_count() << " threads, " << at_rest << " at rest";
  const std::size_t resident_at_end = host_->resident_bytes();
  std::cout << "memoria residente al final: " << resident_at_end / 1'000'000 << " MB\n";
  EXPECT_LE(resident_at_end, resident_at_start + (std::size_t{64} << 20));
  std::cout << "hilos: " << at_rest << " en reposo, " << most_threads << " con las 64 sesiones, " << host_->thread_count()
            << " al final\n";
  EXPECT_EQ(status().last_error, std::nullopt);
  EXPECT_EQ(store().count_pending().value(), 0);
  expect_every_acknowledged_stored();
}

}  // namespace
}  // namespace zunda
