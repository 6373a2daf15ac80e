// The data commands as the window runs them, each opening its own store, beside
// plain SQLite: list_received's cost at 50,000 stored items against 5,000
// stored (it returns the newest 5,000 either way), and save_local_item with
// push false and true against a plain durable write of the same rows on an
// open connection (one transaction each, default synchronous mode) in a file
// beside the store's, run in strict turns. It prints its figures as ratios;
// it never fails on time. Targets: listing ratio <= 1.3, saving ratios >= 0.8.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/app_state.h"
#include "bench_support.h"
#include "app/dispatch.h"
#include "json/json.h"
#include "store/store.h"
#include "app/startup.h"

namespace {

using bench::Clock;
using bench::seconds_since;

// Fills a store file with n received items in one transaction, newest last.
void fill(const std::filesystem::path& path, int n) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO received_items VALUES(?1,'invoice_capture','0123456789abcdef',?2,?3,?4,NULL)",
                     -1, &insert, nullptr);
  for (int i = 0; i < n; ++i) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "2026-01-%02dT%02d:%02d:%02d.%06d+00:00", 1 + i / 86400 % 28, i / 3600 % 24,
                  i / 60 % 60, i % 60, i % 1000000);
    const std::string id = "phone-" + std::to_string(i), payload = bench::invoice_capture_text(i, 300);
    sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, "2026-01-15T10:00:00.000Z", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, stamp, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, payload.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

struct Host {
  zunda::AppState state;
  zunda::SyncState sync;
  zunda::AppContext context;
  zunda::Result<std::string> run(std::string_view name, std::string_view args) {
    zunda::AppHandle app{state, sync, context};
    return zunda::dispatch_command(app, name, args);
  }
};

// One listing through the command, on the store of the data folder config.
double one_listing(Host& host, const std::filesystem::path& config, std::size_t* bytes) {
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const auto start = Clock::now();
  auto reply = host.run("list_received", R"({"limit":5000})");
  const double taken = seconds_since(start);
  *bytes = reply ? reply->size() : 0;
  return taken;
}

// The plain durable write of what save_local_item keeps: the item, and with
// push its outbox entry, in one transaction, into a file of the same schema.
struct PlainWrites {
  sqlite3* db = nullptr;
  sqlite3_stmt* item = nullptr;
  sqlite3_stmt* queued = nullptr;
  explicit PlainWrites(const std::filesystem::path& path) {
    // The store's own tables and indexes, so each row costs what it costs there.
    if (auto made = zunda::Store::open(path); !made) std::fprintf(stderr, "plain store: %s\n", made.error().c_str());
    sqlite3_open(path.c_str(), &db);
    sqlite3_prepare_v2(db, "INSERT INTO received_items VALUES(?1,'organizer_item','desktop',?2,?2,?3,NULL)", -1, &item,
                       nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO outbox VALUES(?1,?2,?3,NULL)", -1, &queued, nullptr);
  }
  ~PlainWrites() {
    sqlite3_finalize(item);
    sqlite3_finalize(queued);
    sqlite3_close(db);
  }
  // The row as the command keeps it: the same transfer id, the payload in the
  // same form, and with push the same envelope. An empty envelope: no push.
  void run(const std::string& id, const std::string& payload, const std::string& envelope) {
    const char* stamp = "2026-01-15T10:00:01.123456789+00:00";
    const bool push = !envelope.empty();
    if (push) sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_bind_text(item, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(item, 2, stamp, -1, SQLITE_STATIC);
    sqlite3_bind_text(item, 3, payload.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(item) != SQLITE_DONE) std::fprintf(stderr, "plain insert: %s\n", sqlite3_errmsg(db));
    sqlite3_reset(item);
    if (push) {
      sqlite3_bind_text(queued, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(queued, 2, envelope.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(queued, 3, stamp, -1, SQLITE_STATIC);
      if (sqlite3_step(queued) != SQLITE_DONE) std::fprintf(stderr, "plain outbox: %s\n", sqlite3_errmsg(db));
      sqlite3_reset(queued);
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
  }
};

// What the command keeps for item n, written out before the clock starts.
struct KeptRow {
  std::string id, payload, envelope;
};

KeptRow kept_row(int n, bool push) {
  KeptRow row;
  row.id = "local:organizer_item:desk-" + std::to_string(n) + ":2026-01-15T10:00:00.000Z";
  row.payload = zunda::json::write(zunda::json::parse(bench::agenda_item_text(n)).value());
  if (push) {
    zunda::json::Writer w;
    w.begin_object();
    w.key("createdAt").string("2026-01-15T10:00:01.123456789+00:00");
    w.key("payload").raw(row.payload);
    w.key("payloadType").string("organizer_item");
    w.key("protocolVersion").integer(1);
    w.key("sourceDeviceId").string("desktop");
    w.key("transferId").string(row.id);
    w.end_object();
    row.envelope = w.take();
  }
  return row;
}

std::string save_args(int n, bool push) {
  zunda::json::Writer w;
  w.begin_object();
  w.key("payloadType");
  w.string("organizer_item");
  w.key("payloadJson");
  w.string(bench::agenda_item_text(n));
  w.key("push");
  w.boolean(push);
  w.end_object();
  return w.take();
}

void report_saving(Host& host, const std::filesystem::path& dir, bool push) {
  const std::filesystem::path config = dir / (push ? "config-push" : "config-local");
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  // Beside the store's own file: the same folder, so that every path the two
  // journals take and every folder sync cost the same on both sides.
  auto store_path = zunda::database_path(host.context);
  if (!store_path) {
    std::fprintf(stderr, "store path: %s\n", store_path.error().c_str());
    return;
  }
  PlainWrites plain(store_path->parent_path() / "plain.db");
  // One of each in turn: the disk's latency drifts by tens of percent within a
  // run, and strict turns put every drift on both sides alike.
  constexpr int kSaves = 600;
  double plain_s = 0, command_s = 0;
  for (int n = 0; n < kSaves; ++n) {
    const KeptRow row = kept_row(n, push);
    auto start = Clock::now();
    plain.run(row.id, row.payload, row.envelope);
    plain_s += seconds_since(start);
    start = Clock::now();
    if (auto r = host.run("save_local_item", save_args(n, push)); !r) std::fprintf(stderr, "%s\n", r.error().c_str());
    command_s += seconds_since(start);
  }
  std::printf("save_local_item push %-5s  %7.0f /s   plain write %7.0f /s   ratio %.2f   target >= 0.80\n",
              push ? "true" : "false", kSaves / command_s, kSaves / plain_s, plain_s / command_s);
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zunda-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path dir = pattern;
  auto context = zunda::build_context_on_thread();
  if (!context) {
    std::fprintf(stderr, "%s\n", context.error().c_str());
    return 1;
  }
  Host host{{}, {}, std::move(context).value()};

  std::printf("SQLite %s, in %s\n", sqlite3_libversion(), dir.c_str());
  const auto config_of = [&](int stored) { return dir / ("config-" + std::to_string(stored)); };
  const int stored[2] = {5000, 50000};
  for (int k = 0; k < 2; ++k) {
    ::setenv("XDG_CONFIG_HOME", config_of(stored[k]).c_str(), 1);
    auto path = zunda::database_path(host.context);
    (void)host.run("delete_tax_snapshot", R"({"id":"none"})");  // makes the store file at the current schema
    fill(*path, stored[k]);
  }
  // Alternating, best of many, so that the machine's ups and downs fall on both alike.
  double best[2] = {1e9, 1e9};
  std::size_t bytes[2] = {};
  for (int round = 0; round < 15; ++round)
    for (int k = 0; k < 2; ++k) best[k] = std::min(best[k], one_listing(host, config_of(stored[k]), &bytes[k]));
  for (int k = 0; k < 2; ++k)
    std::printf("list_received(5000) with %6d stored  %7.2f ms  (%zu bytes of reply)\n", stored[k], best[k] * 1e3,
                bytes[k]);
  std::printf("list_received ratio 50,000 / 5,000 stored  %.2f   target <= 1.30\n", best[1] / best[0]);

  report_saving(host, dir, false);
  report_saving(host, dir, true);

  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
