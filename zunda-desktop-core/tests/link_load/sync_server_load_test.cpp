// The reconnect server's bounds under long loads from other hosts of the
// network (127.0.0.2 and up) while the paired phone, on 127.0.0.1, keeps
// synchronising: hellos recorded on the LAN held open, 64 and 128 at a time,
// many real sessions at once beside them, and a flood of guesses at the
// phone's proof.
// The server's threads stay within the bounds of SyncServerLimits meanwhile.
// These tests load the machine, so CTest runs them one at a time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "../support/threads.h"
#include "hostile_peers.h"
#include "link/sync_server.h"
#include "phone_flows.h"
#include "reconnect_fixture.h"
#include "store/store.h"

namespace zunda {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::limits_in_use;
using testing::other_hosts;
using testing::PairedPhone;
using testing::Reconnect;
using testing::sync_once;
using testing::thread_count;
using testing::ThreadWatch;
using Clock = std::chrono::steady_clock;

// What the phone got in its tries, one whole synchronisation each.
struct Tries {
  int made = 0;
  int synced = 0;
  std::string last_failure;
};

// `count` tries of the phone from 127.0.0.1, one every `every`.
Tries sync_tries(std::uint16_t port, const PairedPhone& phone, int count, Clock::duration every,
                 const std::string& prefix) {
  Tries tries;
  auto next = Clock::now();
  for (int i = 0; i < count; ++i) {
    std::this_thread::sleep_until(next);
    next += every;
    ++tries.made;
    auto synced = sync_once(port, phone, prefix + std::to_string(i));
    if (synced) ++tries.synced;
    else tries.last_failure = synced.error();
  }
  return tries;
}

// The threads the server may run: the cap on its connection threads (see
// SyncServerLimits) and its accept thread, with room for a few more. The
// test's own threads (the peers and the watch) come on top.
std::size_t thread_bound(std::size_t before, std::size_t own) {
  return before + own + limits_in_use().connection_thread_cap() + 1 + 8;
}

// Holders on other hosts keep 64 or 128 connections with recorded hellos
// open, coming back whenever the desktop closes one, while the phone tries 20
// times in five seconds: it synchronises in at least 18.
class ReconnectAmongSilentHolders : public Reconnect, public ::testing::WithParamInterface<int> {};

TEST_P(ReconnectAmongSilentHolders, ThePhoneSyncsInNineTriesOfTen) {
  restart(limits_in_use());
  const PairedPhone phone = pair();
  const int holding = GetParam();
  const std::size_t before = thread_count();
  ThreadWatch watch;
  testing::SilentHolders holders(holding, port_, phone, other_hosts(8));
  const bool filled = eventually([&] { return holders.held() >= 64; }, 60s);
  const Tries tries = sync_tries(port_, phone, 20, 250ms, "entre-retenidas-");
  const int accepted = holders.accepted();
  const bool throughout = holders.stop();
  watch.stop();
  std::cout << holding << " retenidas: " << tries.synced << " de " << tries.made << " sincronizaciones, " << accepted
            << " hellos aceptados a los retenedores, " << watch.most() << " hilos como mucho (" << before
            << " antes)\n";
  ASSERT_TRUE(filled) << "the holders never took every place";
  EXPECT_GE(tries.synced, 18) << tries.last_failure;
  EXPECT_TRUE(throughout);
  EXPECT_LE(watch.most(), thread_bound(before, holders.size() + 1));
  EXPECT_TRUE(eventually([&] { return store().count_received().value() == tries.synced; }));
}

INSTANTIATE_TEST_SUITE_P(Held, ReconnectAmongSilentHolders, ::testing::Values(64, 128));

// 20 phones' sessions at once beside holders that take every other place:
// each session that has spoken keeps being served, past the first frame's
// deadline too.
TEST_F(Reconnect, TwentySessionsAtOnceAreServedBesideSilentHolders) {
  restart(limits_in_use());
  const PairedPhone phone = pair();
  testing::SilentHolders holders(64, port_, phone, other_hosts(8));
  ASSERT_TRUE(eventually([&] { return holders.held() >= 64; }, 60s));
  std::vector<testing::PhoneSession> sessions;
  for (int i = 0; i < 20; ++i) {
    auto r = resume(phone);
    ASSERT_TRUE(r.session.has_value()) << i << ": " << r.reject_reason;
    ASSERT_TRUE(testing::request(*r.session->link, "PULL", "{}").ok()) << i;
    sessions.push_back(std::move(*r.session));
  }
  for (int round = 0; round < 2; ++round) {
    if (round > 0) std::this_thread::sleep_for(limits_in_use().first_frame_deadline + 1s);
    for (std::size_t i = 0; i < sessions.size(); ++i) {
      const std::string id = "a-la-vez-" + std::to_string(round) + "-" + std::to_string(i);
      auto ack = testing::request(*sessions[i].link, "DATA", testing::envelope_json(id, "supplier", R"({"id":"s"})"));
      ASSERT_TRUE(ack.ok()) << id << ": " << ack.error();
      EXPECT_EQ(ack->type, "ACK") << id;
    }
  }
  for (auto& session : sessions) EXPECT_TRUE(session.link->send("CLOSE", "{}").ok());
  EXPECT_TRUE(holders.stop());
  EXPECT_TRUE(eventually([&] { return store().count_received().value() == 40 && status().last_sync_at; }));
}

// 64 peers on other hosts send hellos with the paired deviceId and proofs of
// their own for 40 s, as fast as the desktop answers them, while the phone
// tries once every two seconds: it misses at most one of its 20 syncs.
TEST_F(Reconnect, AFloodOfBadProofsFromOtherHostsCostsThePhoneAtMostOneSyncInTwenty) {
  restart(limits_in_use());
  const PairedPhone phone = pair();
  const std::size_t before = thread_count();
  ThreadWatch watch;
  testing::GuessingPeers peers(port_, phone, other_hosts(8));
  const Tries tries = sync_tries(port_, phone, 20, 2s, "inundacion-");
  const int guesses = peers.guesses();
  const bool throughout = peers.stop();
  watch.stop();
  std::cout << tries.synced << " de " << tries.made << " sincronizaciones entre " << guesses
            << " intentos de adivinos, " << watch.most() << " hilos como mucho (" << before << " antes)\n";
  EXPECT_GE(tries.synced, 19) << tries.last_failure;
  EXPECT_TRUE(throughout);
  EXPECT_GT(guesses, 20 * 64);  // the flood really ran alongside
  EXPECT_LE(watch.most(), thread_bound(before, 64 + 1));
  EXPECT_TRUE(eventually([&] { return store().count_received().value() == tries.synced; }));
}

}  // namespace
}  // namespace zunda
