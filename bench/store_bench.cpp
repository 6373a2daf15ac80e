// Store throughput beside plain SQLite on the same file system: saving local
// items and receiving envelopes, 10,000 each, against plain inserts with the
// same durability (one transaction per insert, default synchronous mode), and
// the listing of 5,000 received items. It prints its figures; it never fails on
// time. Targets: at least 0.7 of the plain-insert rate; the listing under 50 ms.
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "plain_sqlite.h"
#include "store/store.h"

namespace {

using bench::Clock;
using bench::seconds_since;
constexpr int kItems = 10000;
constexpr std::uint32_t kListed = 5000;

std::string envelope_text(int n) {
  return R"({"protocolVersion":1,"transferId":"phone-)" + std::to_string(n) +
         R"(","sourceDeviceId":"0123456789abcdef","createdAt":"2026-01-15T10:00:00.000Z",)"
         R"("payloadType":"invoice_capture","payload":)" + bench::agenda_item_text(n) + "}";
}

// The listing query alone, read column by column, without the store.
double plain_listing_seconds(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  const auto start = Clock::now();
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT transfer_id,payload_type,source_device_id,created_at,received_at,payload_json FROM "
                     "received_items ORDER BY received_at DESC LIMIT ?1",
                     -1, &query, nullptr);
  sqlite3_bind_int64(query, 1, kListed);
  std::size_t bytes = 0;
  while (sqlite3_step(query) == SQLITE_ROW)
    for (int i = 0; i < 6; ++i) bytes += static_cast<std::size_t>(sqlite3_column_bytes(query, i));
  sqlite3_finalize(query);
  const double taken = seconds_since(start);
  sqlite3_close(db);
  return bytes > 0 ? taken : 0;
}

// Best of five listings, each on a store of its own as the command opens it.
void report_listing(const char* label, const std::filesystem::path& path) {
  double best = 1e9, best_open = 1e9, best_plain = 1e9;
  std::size_t listed = 0;
  for (int round = 0; round < 5; ++round) {
    auto opened_at = Clock::now();
    auto store = zunda::Store::open(path);
    const auto start = Clock::now();
    auto items = store->list_received(kListed);
    best = std::min(best, seconds_since(start));
    best_open = std::min(best_open, seconds_since(opened_at));
    listed = items ? items->size() : 0;
    best_plain = std::min(best_plain, plain_listing_seconds(path));
  }
  std::printf("list_received(%u), %s: %zu items  %7.2f ms (with its own open %.2f ms; the bare query %.2f ms)"
              "   target < 50 ms\n",
              kListed, label, listed, best * 1e3, best_open * 1e3, best_plain * 1e3);
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zunda-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path dir = pattern;

  PlainInserts plain(dir / "plain.db");
  auto opened = zunda::Store::open(dir / "zunda-redirazora.db");
  if (!opened) {
    std::fprintf(stderr, "%s\n", opened.error().c_str());
    return 1;
  }
  zunda::Store store = std::move(opened).value();

  // In interleaved blocks, so that the disk's ups and downs fall on all three alike.
  constexpr int kBlock = 500;
  double plain_s = 0, receive_s = 0, save_s = 0;
  for (int first = 0; first < kItems; first += kBlock) {
    auto start = Clock::now();
    for (int n = first; n < first + kBlock; ++n) plain.run("phone-" + std::to_string(n), bench::agenda_item_text(n));
    plain_s += seconds_since(start);
    start = Clock::now();
    for (int n = first; n < first + kBlock; ++n)
      if (auto r = store.receive_envelope(envelope_text(n)); !r) std::fprintf(stderr, "%s\n", r.error().c_str());
    receive_s += seconds_since(start);
    start = Clock::now();
    for (int n = first; n < first + kBlock; ++n) {
      auto payload = zunda::json::parse(bench::agenda_item_text(kItems + n));
      if (auto r = store.save_item("organizer_item", *payload, false); !r)
        std::fprintf(stderr, "%s\n", r.error().c_str());
    }
    save_s += seconds_since(start);
  }
  const double plain_rate = kItems / plain_s, receive = kItems / receive_s, save = kItems / save_s;

  // A table of exactly 5,000 items, filled in one transaction.
  {
    auto small = zunda::Store::open(dir / "five-thousand.db");
    sqlite3_exec(small->connection().get(), "BEGIN", nullptr, nullptr, nullptr);
    for (int n = 0; n < static_cast<int>(kListed); ++n) (void)small->receive_envelope(envelope_text(n));
    sqlite3_exec(small->connection().get(), "COMMIT", nullptr, nullptr, nullptr);
  }

  std::printf("SQLite %s, %d items each, in %s\n", sqlite3_libversion(), kItems, dir.c_str());
  std::printf("plain inserts (one transaction each)  %8.0f /s\n", plain_rate);
  std::printf("receive_envelope                      %8.0f /s   ratio %.2f   target >= 0.70\n", receive,
              receive / plain_rate);
  std::printf("save_item (save_local_item's store op) %7.0f /s   ratio %.2f   target >= 0.70\n", save,
              save / plain_rate);
  report_listing("table of 5,000", dir / "five-thousand.db");
  report_listing("table of 20,000", dir / "zunda-redirazora.db");

  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
