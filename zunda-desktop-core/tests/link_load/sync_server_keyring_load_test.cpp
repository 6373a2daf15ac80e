// The reconnect server under load while the keyring never answers: peers that
// guess the paired phone's proof, the page saving and sealing beside them, and
// the threads the process runs meanwhile. The keyring is the process's, so each
// test runs in a process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../support/environment.h"
#include "../support/fresh_process.h"
#include "../support/session_bus.h"
#include "../support/temp_dir.h"
#include "../support/threads.h"
#include "hostile_peers.h"
#include "link/sync_server.h"
#include "phone_flows.h"
#include "platform/sealing.h"
#include "platform/secret_service.h"
#include "reconnect_fixture.h"
#include "store/store.h"

namespace zunda {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::GuessingPeers;
using testing::PairedPhone;
using testing::quick_limits;
using testing::Reconnect;
using testing::sync_once;
using testing::thread_count;
using testing::ThreadWatch;
using Clock = std::chrono::steady_clock;

// What a load of guessing peers left the real phone.
struct GuessLoad {
  int syncs = 0;
  int attempts = 0;
  int guesses = 0;
  bool guessing_throughout = false;
  std::size_t most_threads = 0;
  std::size_t keyring_helpers = 0;
};

// The peers guess while the real phone syncs 20 times, coming back when its
// connection is closed, as a phone does; it gives up after 90 s.
GuessLoad sync_among_guessing_peers(std::uint16_t port, const PairedPhone& phone) {
  constexpr int kSyncs = 20;
  GuessLoad load;
  ThreadWatch watch;
  GuessingPeers peers(port, phone);
  const auto give_up = Clock::now() + 90s;
  std::string why;
  while (load.syncs < kSyncs && Clock::now() < give_up) {
    ++load.attempts;
    auto synced = sync_once(port, phone, "entre-adivinos-" + std::to_string(load.syncs));
    if (synced) ++load.syncs;
    else why = synced.error();
  }
  if (load.syncs < kSyncs) ADD_FAILURE() << "the last refusal: " << why;
  load.guesses = peers.guesses();
  load.guessing_throughout = peers.stop();
  watch.stop();
  load.most_threads = watch.most();
  load.keyring_helpers = watch.keyring_helpers();
  return load;
}

// A keyring that never answers, in its two forms: a session bus that never
// says a word, and one whose Secret Service never replies. Once the keyring
// has kept one asking waiting, opening the phone's key for each guess costs no
// wait and no thread: the paired phone syncs every time, and once the guessing
// stops the threads are back to those there were.
class ReconnectWithoutAnsweringKeyring : public Reconnect {
 protected:
  void SetUp() override {
    SyncServerLimits limits = quick_limits();
    limits.reject_pause = 400ms;  // as in use: refused connections linger
    restart(limits);
  }

  void expect_phone_syncs(const char* keyring) {
    const auto paired = Clock::now();
    const PairedPhone phone = pair();
    const std::size_t before = thread_count();
    const GuessLoad load = sync_among_guessing_peers(port_, phone);
    std::size_t after = thread_count();
    // The connections' threads end as their sockets close.
    (void)eventually([&] { return (after = thread_count()) <= before + 4; }, 15s);
    std::cout << keyring << ": " << load.syncs << " de 20 sincronizaciones en " << load.attempts << " intentos, "
              << load.guesses << " intentos de adivinos, " << load.most_threads << " hilos como mucho, " << before
              << " antes y " << after << " después, " << load.keyring_helpers << " ayudantes del llavero\n";
    EXPECT_EQ(load.syncs, 20);
    EXPECT_TRUE(load.guessing_throughout);
    EXPECT_LE(after, before + 4) << "threads were left behind";
    // Only the pairing's asking, still out: none for the guesses. The door may
    // ask again once its minute of rest is over, which a slow run can reach.
    if (Clock::now() - paired < 60s) {
      EXPECT_LE(load.keyring_helpers, 1u) << "the keyring was asked again for the guesses";
    }
    EXPECT_TRUE(eventually([&] { return store().count_received().value() == 20 && status().last_sync_at; }));
  }
};

TEST_F(ReconnectWithoutAnsweringKeyring, ASilentSessionBusKeepsNoPhoneOutAndLeavesNoThreads) {
  if (!testing::in_fresh_process()) return;
  testing::SilentBus bus(dir_ / "bus-mudo");
  ASSERT_TRUE(bus.listening());
  const testing::EnvironmentVariable address("DBUS_SESSION_BUS_ADDRESS", bus.address());
  expect_phone_syncs("bus de sesión mudo");
  bus.close();
}

TEST_F(ReconnectWithoutAnsweringKeyring, ASecretServiceThatNeverRepliesKeepsNoPhoneOutAndLeavesNoThreads) {
  if (!testing::in_fresh_process()) return;
  testing::SilentKeyringSession session;
  ASSERT_TRUE(session.ready()) << "the silent keyring did not come up on the private bus";
  expect_phone_syncs("llavero mudo");
}

// What a busy desk gave for a while: the phone's two-second turns and those
// it synchronised in, the page's longest save and longest sealing and
// opening of a secret, and the threads.
struct BusyDesk {
  int turns = 0;
  int syncs = 0;
  int saves = 0;
  Clock::duration longest_save{};
  Clock::duration longest_secret{};
  std::size_t most_threads = 0;
  std::size_t keyring_helpers = 0;
  int guesses = 0;
  bool guessing_throughout = false;
};

std::ostream& operator<<(std::ostream& out, const BusyDesk& d) {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  return out << d.syncs << " de " << d.turns << " sincronizaciones, " << d.saves << " guardados (el más lento "
             << duration_cast<milliseconds>(d.longest_save).count() << " ms), el secreto más lento "
             << duration_cast<milliseconds>(d.longest_secret).count() << " ms, " << d.most_threads
             << " hilos como mucho, " << d.guesses << " intentos de adivinos";
}

// The guessing peers for `length`, while the real phone syncs once every two
// seconds and the page saves a record every 0.2 s and, every second, seals and
// opens a secret as its commands do. A turn counts when the phone synced
// within it, coming back when its connection was closed.
BusyDesk busy_desk(std::uint16_t port, const PairedPhone& phone, const std::filesystem::path& database,
                   Clock::duration length) {
  constexpr auto kTurn = 2s;
  BusyDesk desk;
  ThreadWatch watch;
  GuessingPeers peers(port, phone);
  const auto begin = Clock::now();
  const auto end = begin + length;
  std::atomic<bool> done{false};
  std::thread page([&] {
    for (int n = 0; !done; ++n) {
      auto record = json::parse(R"({"id":"pagina-)" + std::to_string(n) + R"("})");
      const auto saving = Clock::now();
      const bool saved = Store::save_item_at(database, "supplier", *record, false).ok();
      desk.longest_save = std::max(desk.longest_save, Clock::now() - saving);
      if (saved) ++desk.saves;
      if (n % 5 == 0) {
        const std::vector<std::uint8_t> secret{'c', 'l', 'a', 'v', 'e'};
        const auto sealing = Clock::now();
        auto sealed = platform::seal_for_user(database.parent_path(), secret);
        EXPECT_TRUE(sealed && platform::unseal_for_user(database.parent_path(), *sealed).value() == secret);
        desk.longest_secret = std::max(desk.longest_secret, Clock::now() - sealing);
      }
      std::this_thread::sleep_until(saving + 200ms);
    }
  });
  std::string why;
  for (auto turn = begin; turn + kTurn <= end; turn += kTurn) {
    ++desk.turns;
    std::this_thread::sleep_until(turn);
    while (Clock::now() < turn + kTurn) {
      auto synced = sync_once(port, phone, "ocupado-" + std::to_string(desk.turns));
      if (synced && Clock::now() <= turn + kTurn) ++desk.syncs;
      if (synced) break;
      why = synced.error();
    }
  }
  done = true;
  page.join();
  desk.guesses = peers.guesses();
  desk.guessing_throughout = peers.stop();
  watch.stop();
  desk.most_threads = watch.most();
  desk.keyring_helpers = watch.keyring_helpers();
  if (desk.syncs < desk.turns) std::cout << "the last refusal: " << why << "\n";
  return desk;
}

// A busy desk's figures, kept in a file for the process that compares them.
void write_desk(const std::filesystem::path& file, const BusyDesk& d) {
  using std::chrono::duration_cast;
  using std::chrono::microseconds;
  std::ofstream out(file);
  out << d.turns << ' ' << d.syncs << ' ' << d.saves << ' ' << duration_cast<microseconds>(d.longest_save).count()
      << ' ' << duration_cast<microseconds>(d.longest_secret).count() << ' ' << d.most_threads << ' '
      << d.keyring_helpers << ' ' << d.guesses << ' ' << d.guessing_throughout << '\n';
}

std::optional<BusyDesk> read_desk(const std::filesystem::path& file) {
  std::ifstream in(file);
  BusyDesk d;
  long long save_us = 0;
  long long secret_us = 0;
  if (!(in >> d.turns >> d.syncs >> d.saves >> save_us >> secret_us >> d.most_threads >> d.keyring_helpers >>
        d.guesses >> d.guessing_throughout))
    return std::nullopt;
  d.longest_save = std::chrono::microseconds(save_us);
  d.longest_secret = std::chrono::microseconds(secret_us);
  return d;
}

// Each day's process says it is ready and waits for the others, so that the
// days run at the same time.
bool meet_the_others(const std::filesystem::path& folder, const std::string& role,
                     const std::vector<std::string>& roles) {
  std::ofstream(folder / (role + ".listo")).put('\n');
  return eventually(
      [&] {
        return std::all_of(roles.begin(), roles.end(),
                           [&](const std::string& r) { return std::filesystem::exists(folder / (r + ".listo")); });
      },
      120s);
}

// A busy day with a Secret Service that never replies costs the phone no sync
// and the page no save, against the same day without a session bus: the
// stored key is opened with no lock on the file, and once the keyring's rest
// is over its return is found out without holding anyone. The rest is two
// seconds here instead of a minute; D-Bus gives up the first asking after
// some 50 s, so the day lasts long enough for the rest to end after it. The
// two days run side by side, each in a process of its own (the keyring is
// the process's), so a machine busy with other work weighs on both alike.
TEST_F(ReconnectWithoutAnsweringKeyring, ABusyDayWithAKeyringThatNeverRepliesGoesAsWithoutABus) {
  constexpr const char* kFolderVariable = "ZUNDA_BUSY_DAY_FOLDER";
  const std::vector<std::string> days{"sin-bus", "llavero-mudo"};
  std::optional<testing::TempDir> figures;
  std::optional<testing::EnvironmentVariable> folder_mark;
  if (std::getenv(kFolderVariable) == nullptr) {
    figures.emplace();
    folder_mark.emplace(kFolderVariable, figures->path().string());
  }
  const std::filesystem::path folder = std::getenv(kFolderVariable);
  const std::optional<std::string> day = testing::in_fresh_processes_side_by_side(days);
  if (day) {
    constexpr auto kDay = 64s;
    platform::set_keyring_rest(2s);
    std::optional<testing::SilentKeyringSession> session;
    if (*day == "llavero-mudo") {
      session.emplace();
      ASSERT_TRUE(session->ready()) << "the silent keyring did not come up on the private bus";
    }
    const PairedPhone phone = pair();
    ASSERT_TRUE(meet_the_others(folder, *day, days)) << "the other day never began";
    write_desk(folder / *day, busy_desk(port_, phone, db(), kDay));
    return;
  }
  folder_mark.reset();
  const std::optional<BusyDesk> plain = read_desk(folder / "sin-bus");
  const std::optional<BusyDesk> silent = read_desk(folder / "llavero-mudo");
  ASSERT_TRUE(plain && silent) << "a day left no figures";
  std::cout << "sin bus de sesión: " << *plain << "\n";
  std::cout << "llavero mudo: " << *silent << ", " << silent->keyring_helpers << " ayudantes del llavero\n";

  // The first asking, and at least one more once a rest was over: the run
  // met the moment that used to hold everyone.
  EXPECT_GE(silent->keyring_helpers, 2u) << "the keyring's rest never ended within the run";
  EXPECT_TRUE(plain->guessing_throughout);
  EXPECT_TRUE(silent->guessing_throughout);
  EXPECT_LE(silent->turns - silent->syncs, plain->turns - plain->syncs + 1);
  // No save or secret waits on the keyring: none takes a second, or, on a
  // machine so busy that the day without a bus was slow too, three times its
  // slowest (the keyring's wait alone is 2.5 s).
  const Clock::duration bound =
      std::max<Clock::duration>(1s, 3 * std::max(plain->longest_save, plain->longest_secret));
  EXPECT_LT(silent->longest_save, bound);
  EXPECT_LT(silent->longest_secret, bound);
  EXPECT_LE(silent->most_threads, 3 * plain->most_threads);
}

}  // namespace
}  // namespace zunda
