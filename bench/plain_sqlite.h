// The yardstick of the store benchmarks: plain SQLite inserts into a table of
// the shape of received_items, one transaction per insert, default synchronous
// mode, one statement prepared once.
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

struct PlainInserts {
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;

  // The path must name a file without this table, because the CREATE has no IF NOT EXISTS.
  explicit PlainInserts(const std::filesystem::path& path) {
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE received_items (transfer_id TEXT PRIMARY KEY, payload_type TEXT NOT NULL, "
                 "source_device_id TEXT NOT NULL, created_at TEXT NOT NULL, received_at TEXT NOT NULL, payload_json "
                 "TEXT NOT NULL, content_hash TEXT)",
                 nullptr, nullptr, nullptr);
    // Prepared after the table is made, since SQLite compiles a statement against the schema it
    // finds.
    sqlite3_prepare_v2(db, "INSERT INTO received_items VALUES(?1,?2,?3,?4,?5,?6,NULL)", -1, &insert, nullptr);
  }
  // The connection and statement belong to this object alone; a copy would release both twice.
  PlainInserts(const PlainInserts&) = delete;
  PlainInserts& operator=(const PlainInserts&) = delete;
  ~PlainInserts() {
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(insert);
    sqlite3_close(db);
  }

  void run(const std::string& transfer_id, const std::string& payload) {
    // TRANSIENT makes SQLite copy the caller's text; the literals below outlive the statement and
    // need no copy.
    sqlite3_bind_text(insert, 1, transfer_id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, "invoice_capture", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, "0123456789abcdef", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, "2026-01-15T10:00:00.000Z", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 5, "2026-01-15T10:00:01.123456789+00:00", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 6, payload.c_str(), -1, SQLITE_TRANSIENT);
    // With no BEGIN around it, this step commits by itself. A repeated transfer_id breaks the
    // primary key and is only printed.
    if (sqlite3_step(insert) != SQLITE_DONE) std::fprintf(stderr, "plain insert: %s\n", sqlite3_errmsg(db));
    // Without the reset, the next call could not bind new values.
    sqlite3_reset(insert);
  }
};
