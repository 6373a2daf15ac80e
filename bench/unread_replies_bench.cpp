// What the desktop holds for phones that never read their reply: 40 envelopes
// of 50 KB queued, 64 sessions started together, each on a connection with a
// 4 KB receive buffer, PULL a line of about 2.74 MB and read nothing more. The
// reconnect server is a process of its own, set up as the program is
// (zunda-reconnect-host), so that only the desktop's memory is counted. Five
// runs, each in a fresh folder: the server's resident memory before the
// PULLs, the most it reached while the 64 replies were held, and once the
// phones had gone and its threads were back at rest. It prints its figures;
// it never fails on them. Target: held at most 1.3 times the 64 lines above
// the start, gone within 64 MB of the start, in every run.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "json/json.h"
#include "reconnect_host.h"
#include "store/store.h"
#include "unread_pulls.h"

namespace {

using namespace zunda;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;
constexpr std::size_t kSessions = 64;
constexpr double kHeldTarget = 1.3;
constexpr std::size_t kGoneTarget = std::size_t{64} << 20;

struct Run {
  std::size_t start = 0, held = 0, gone = 0, lines = 0;
};

double mb(std::size_t bytes) { return static_cast<double>(bytes) / 1e6; }

bool until(const std::function<bool()>& condition, std::chrono::milliseconds within) {
  for (const auto end = Clock::now() + within; !condition();) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

Result<Run> one_run(const std::filesystem::path& dir) {
  const std::filesystem::path db = dir / "zunda-redirazora.db";
  // The server's own idle bound: nothing here waits for it.
  auto host = testing::ReconnectHost::start(db, 90s);
  if (!host) return std::move(host).take_error();
  auto phone = testing::pair_through_listener(db, host->port());
  if (!phone) return std::move(phone).take_error();
  {
    auto store = Store::open(db);
    if (!store) return std::move(store).take_error();
    if (auto queued = testing::queue_large_outbox(*store); !queued) return std::move(queued).take_error();
  }
  const std::size_t at_rest = host->thread_count();
  Run run;
  run.start = host->resident_bytes();

  auto unread = testing::sessions_that_never_read_their_pull(host->port(), *phone, "sin-leer-", kSessions);
  if (!unread) return std::move(unread).take_error();
  // Held from the first PULL on: the most it reaches until every reply has
  // reached its phone and two seconds more.
  const auto watch = [&] { run.held = std::max(run.held, host->resident_bytes()); };
  if (!until([&] { return watch(), testing::every_reply_reached(*unread); }, 120s))
    return fail("no toda respuesta llegó a su teléfono");
  for (const auto end = Clock::now() + 2s; Clock::now() < end; std::this_thread::sleep_for(10ms)) watch();

  unread->clear();
  if (!until([&] { return host->thread_count() <= at_rest + 2; }, 60s)) return fail("los hilos no volvieron al reposo");
  run.gone = host->resident_bytes();

  // One phone that reads its whole reply says how long a line is: the sealed
  // payload in Base64.
  auto reader = testing::spoken_session_on(host->port(), *phone, "lectora");
  if (!reader) return std::move(reader).take_error();
  auto reply = testing::request(*reader->link, "PULL", "{}");
  if (!reply) return std::move(reply).take_error();
  run.lines = kSessions * (json::write(reply->payload).size() / 3 * 4);
  return run;
}

}  // namespace

int main() {
  std::printf("respuestas sin leer, %zu sesiones: memoria residente del servidor de reconexión (MB)\n", kSessions);
  std::printf("%-7s %8s %9s %9s %8s %16s %14s\n", "vuelta", "inicio", "retenida", "al final", "líneas",
              "crecida/líneas", "final-inicio");
  int met = 0;
  for (int i = 1; i <= kRuns; ++i) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zunda-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    auto run = one_run(pattern);
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    if (!run) {
      std::printf("%-7d %s\n", i, run.error().c_str());
      continue;
    }
    const double grown = static_cast<double>(run->held) - static_cast<double>(run->start);
    const double ratio = grown / static_cast<double>(run->lines);
    const double left = static_cast<double>(run->gone) - static_cast<double>(run->start);
    std::printf("%-7d %8.1f %9.1f %9.1f %8.1f %16.2f %14.1f\n", i, mb(run->start), mb(run->held), mb(run->gone),
                mb(run->lines), ratio, left / 1e6);
    if (ratio <= kHeldTarget && left <= static_cast<double>(kGoneTarget)) ++met;
  }
  std::printf("objetivo (retenida <= %.1f veces las líneas, al final <= 64 MB sobre el inicio): %d de %d\n", kHeldTarget,
              met, kRuns);
  return 0;
}
