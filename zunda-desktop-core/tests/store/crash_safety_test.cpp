// A process killed while it writes: every write it answered as done is in the
// file, and the write it was in the middle of either happened whole or not at all.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <set>

#include "../support/temp_dir.h"
#include "child_process.h"
#include "raw_db.h"
#include "store/store.h"

namespace zunda {
namespace {

using testing::Pipe;
using testing::RawDb;
using testing::TempDir;

// The writer: one store per operation, as the commands do, and one line on
// the pipe after each answer. Kinds alternate: an agenda item queued for the
// phone as save_local_item saves it (two statements), a tax history row, a
// phone's envelope.
int write_until_killed(const std::filesystem::path& path, int round, int fd) {
  for (int n = 0;; ++n) {
    const std::string id = std::to_string(round) + "-" + std::to_string(n);
    bool done = false;
    if (n % 3 == 0) {
      auto payload = json::parse(R"({"id":")" + id + R"(","texto":")" + std::string(2000, 'x') + R"("})");
      done = Store::save_item_at(path, "organizer_item", *payload, true).ok();
    } else {
      Result<Store> store = Store::open(path);
      if (!store) return 2;
      if (n % 3 == 1) {
        TaxHistoryRow row;
        row.id = id;
        row.tributo = "reteiva";
        row.calculated_at = "2026-01-01T00:00:00Z";
        row.concept_ = "servicios";
        row.state = "ok";
        row.snapshot_json = R"({"n":)" + std::to_string(n) + "}";
        done = store->save_tax_snapshot(row).ok();
      } else {
        done = store->receive_envelope(R"({"protocolVersion":1,"transferId":"phone-)" + id +
                                       R"(","sourceDeviceId":"0123456789abcdef","createdAt":"c",)"
                                       R"("payloadType":"supplier","payload":{"id":")" + id + R"("}})")
                   .ok();
      }
    }
    if (!done) return 3;
    const std::string line = std::to_string(n) + "\n";
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 4;
  }
}

// Reads answered writes off the pipe: at least `wanted` of them, or all that are
// left when wanted is 0 (the writer is gone).
void read_acknowledged(int fd, std::size_t wanted, std::vector<int>& acks, std::string& buffer) {
  char chunk[256];
  while (wanted == 0 || acks.size() < wanted) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got <= 0) return;
    buffer.append(chunk, static_cast<std::size_t>(got));
    for (std::size_t nl; (nl = buffer.find('\n')) != std::string::npos; buffer.erase(0, nl + 1))
      acks.push_back(std::stoi(buffer.substr(0, nl)));
  }
}

TEST(CrashSafety, AKilledWriterLosesNothingItAnsweredAndLeavesNoHalfWrite) {
  TempDir dir;
  const auto path = dir / "zunda-redirazora.db";
  ASSERT_TRUE(Store::open(path));
  std::set<std::string> answered_items, answered_rows, answered_envelopes;
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) {
    Pipe acks;
    const pid_t child = testing::start_child([&] {
      acks.close_read();
      return write_until_killed(path, round, acks.write_end);
    });
    acks.close_write();
    // Kill right after an answer, at a point that moves from round to round.
    std::vector<int> seen;
    std::string buffer;
    read_acknowledged(acks.read_end, 1 + (round * 7) % 13, seen, buffer);
    if (round % 2 == 1) ::usleep(static_cast<useconds_t>(300 * round));
    ::kill(child, SIGKILL);
    const int status = testing::wait_child(child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own with code " << WEXITSTATUS(status);
    read_acknowledged(acks.read_end, 0, seen, buffer);  // answers given before the kill count too
    for (int n : seen) {
      const std::string id = std::to_string(round) + "-" + std::to_string(n);
      if (n % 3 == 0) answered_items.insert("local:organizer_item:" + id + ":");
      else if (n % 3 == 1) answered_rows.insert(id);
      else answered_envelopes.insert("phone-" + id);
    }

    RawDb db(path);  // the first connection after the kill rolls a hot journal back
    ASSERT_EQ(db.one("PRAGMA integrity_check"), "ok") << "round " << round;
  }

  Result<Store> store = Store::open(path);
  ASSERT_TRUE(store) << store.error();
  RawDb db(path);
  // Every row that is there is whole.
  for (const std::string& payload : db.rows("SELECT payload_json FROM received_items"))
    EXPECT_TRUE(json::parse(payload)) << payload;
  for (const std::string& envelope : db.rows("SELECT envelope_json FROM outbox"))
    EXPECT_TRUE(json::parse(envelope)) << envelope;

  auto as_set = [](std::vector<std::string> v) { return std::set<std::string>(v.begin(), v.end()); };
  const auto items = as_set(db.rows("SELECT transfer_id FROM received_items WHERE source_device_id='desktop'"));
  const auto queued = as_set(db.rows("SELECT transfer_id FROM outbox WHERE delivered_at IS NULL"));
  const auto rows = as_set(db.rows("SELECT id FROM tax_history"));
  const auto envelopes = as_set(db.rows("SELECT transfer_id FROM received_items WHERE source_device_id<>'desktop'"));
  for (const auto& id : answered_items) {
    EXPECT_TRUE(items.count(id)) << id;
    EXPECT_TRUE(queued.count(id)) << id;
  }
  for (const auto& id : answered_rows) EXPECT_TRUE(rows.count(id)) << id;
  for (const auto& id : answered_envelopes) EXPECT_TRUE(envelopes.count(id)) << id;
  // Beyond what was answered, at most the one write in flight per round.
  const std::size_t answered = answered_items.size() + answered_rows.size() + answered_envelopes.size();
  EXPECT_LE(items.size() + rows.size() + envelopes.size(), answered + kRounds);
  EXPECT_LE(queued.size(), items.size());
  EXPECT_GT(answered, static_cast<std::size_t>(kRounds));
}

// Stops the writer as the outbox statement begins, after the item's own
// statement has run: says so on the pipe, then waits for the kill.
int stop_before_queueing(void* fd, const char* sql) {
  if (std::strncmp(sql, "INSERT OR REPLACE INTO outbox", 29) != 0) return 0;
  const char ready = 'q';
  if (::write(*static_cast<int*>(fd), &ready, 1) == 1) ::pause();
  return 0;
}

// The writer's pipe, for the connection that the save opens for itself.
int stop_signal_fd = -1;

// Run by SQLite on every connection the writer opens.
int watch_for_the_outbox(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_trace_v2(
      db, SQLITE_TRACE_STMT,
      [](unsigned, void* fd, void*, void* sql) { return stop_before_queueing(fd, static_cast<const char*>(sql)); },
      &stop_signal_fd);
  return SQLITE_OK;
}

TEST(CrashSafety, AWriterKilledBetweenTheItemAndItsOutboxRowLeavesNeither) {
  TempDir dir;
  const auto path = dir / "zunda-redirazora.db";
  ASSERT_TRUE(Store::open(path));
  Pipe signal;
  const pid_t child = testing::start_child([&] {
    signal.close_read();
    stop_signal_fd = signal.write_end;
    if (sqlite3_auto_extension(reinterpret_cast<void (*)()>(watch_for_the_outbox)) != SQLITE_OK) return 2;
    auto payload = json::parse(R"({"id":"cita","updatedAt":"u1"})");
    (void)Store::save_item_at(path, "organizer_item", *payload, true);
    return 3;  // never reached: the child is killed while it waits
  });
  signal.close_write();
  char ready = 0;
  ASSERT_EQ(::read(signal.read_end, &ready, 1), 1) << "the writer never reached the outbox statement";
  // Caught in the middle: the database's journal exists and is as private as the database.
  struct stat journal {};
  ASSERT_EQ(::stat((dir / "zunda-redirazora.db-journal").c_str(), &journal), 0);
  EXPECT_EQ(journal.st_mode & 0777, 0600u);
  ::kill(child, SIGKILL);
  ASSERT_TRUE(WIFSIGNALED(testing::wait_child(child)));

  RawDb db(path);  // rolls the hot journal back
  EXPECT_EQ(db.one("SELECT COUNT(*) FROM received_items"), "0");
  EXPECT_EQ(db.one("SELECT COUNT(*) FROM outbox"), "0");
  // Saved again, the record is kept and queued together.
  ASSERT_TRUE(Store::save_item_at(path, "organizer_item", *json::parse(R"({"id":"cita","updatedAt":"u1"})"), true));
  EXPECT_EQ(db.one("SELECT transfer_id FROM received_items"), "local:organizer_item:cita:u1");
  EXPECT_EQ(db.one("SELECT transfer_id FROM outbox WHERE delivered_at IS NULL"), "local:organizer_item:cita:u1");
}

}  // namespace
}  // namespace zunda
