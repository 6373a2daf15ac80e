// Two processes writing the same file at once: SQLite's locking with the busy
// timeout puts them in turn, no write fails and none is lost.
#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "child_process.h"
#include "raw_db.h"
#include "store/store.h"

namespace zunda {
namespace {

using testing::Pipe;
using testing::RawDb;
using testing::TempDir;

constexpr int kWrites = 25;

std::string envelope(const std::string& transfer_id) {
  return R"({"protocolVersion":1,"transferId":")" + transfer_id +
         R"(","sourceDeviceId":"0123456789abcdef","createdAt":"c","payloadType":"supplier","payload":{"id":"x"}})";
}

// Exit code: 0 when every write worked, else the number of the failure kind.
// The number of shared envelopes this process stored first goes on the pipe.
int write_alongside(const std::filesystem::path& path, int who, int start_fd, int report_fd) {
  char go = 0;
  if (::read(start_fd, &go, 1) != 0) return 9;  // wait until the parent closes the start pipe
  int stored_first = 0;
  for (int n = 0; n < kWrites; ++n) {
    const std::string id = std::to_string(who) + "-" + std::to_string(n);
    // The local saves as save_local_item makes them, each on a store of its
    // own: the first one of each process also races the other to make the file.
    auto local = json::parse(R"({"id":"at-)" + id + R"("})");
    if (!Store::save_item_at(path, "supplier", *local, false)) return 8;
    auto payload = json::parse(R"({"id":")" + id + R"("})");
    if (!Store::save_item_at(path, "organizer_item", *payload, true)) return 3;
    Result<Store> store = Store::open(path);
    if (!store) return 2;
    Result<Receipt> own = store->receive_envelope(envelope("own-" + id));
    if (!own || !own->stored) return 4;
    Result<Receipt> shared = store->receive_envelope(envelope("shared-" + std::to_string(n)));
    if (!shared) return 5;
    stored_first += shared->stored ? 1 : 0;
    TaxHistoryRow row;
    row.id = id;
    row.tributo = "retefuente";
    row.snapshot_json = "{}";
    Result<bool> saved = store->save_tax_snapshot(row);
    if (!saved || !*saved) return 6;
  }
  const std::string line = std::to_string(stored_first);
  return ::write(report_fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) ? 0 : 7;
}

TEST(ConcurrentWriters, TwoProcessesOnOneFileAreOrderedAndNothingIsLost) {
  TempDir dir;
  const auto path = dir / "zunda-redirazora.db";
  Pipe start, report[2];
  pid_t children[2];
  for (int who = 0; who < 2; ++who) {
    children[who] = testing::start_child([&, who] {
      start.close_write();
      report[who].close_read();
      return write_alongside(path, who, start.read_end, report[who].write_end);
    });
    report[who].close_write();
  }
  start.close_write();  // both start at once
  int stored_first = 0;
  for (int who = 0; who < 2; ++who) {
    const int status = testing::wait_child(children[who]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "writer " << who;
    char text[32] = {};
    ASSERT_GT(::read(report[who].read_end, text, sizeof text - 1), 0);
    stored_first += std::atoi(text);
  }
  RawDb db(path);
  EXPECT_EQ(db.one("SELECT count(*) FROM received_items WHERE source_device_id='desktop'"), std::to_string(4 * kWrites));
  EXPECT_EQ(db.one("SELECT count(*) FROM received_items WHERE transfer_id LIKE 'local:supplier:at-%'"),
            std::to_string(2 * kWrites));
  EXPECT_EQ(db.one("SELECT count(*) FROM received_items WHERE transfer_id LIKE 'own-%'"), std::to_string(2 * kWrites));
  EXPECT_EQ(db.one("SELECT count(*) FROM received_items WHERE transfer_id LIKE 'shared-%'"), std::to_string(kWrites));
  EXPECT_EQ(db.one("SELECT count(*) FROM outbox WHERE delivered_at IS NULL"), std::to_string(2 * kWrites));
  EXPECT_EQ(db.one("SELECT count(*) FROM tax_history"), std::to_string(2 * kWrites));
  // Each shared transfer id was stored by exactly one of the two.
  EXPECT_EQ(stored_first, kWrites);
}

}  // namespace
}  // namespace zunda
