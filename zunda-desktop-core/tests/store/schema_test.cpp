/*
 * Exercises what Store::open does to a file: it creates missing folders and tables, brings older
 * or incomplete files up to version 3 without losing rows, and reports failures with the
 * underlying error text. The tests usually prepare a file through RawDb, open it with the store
 * and then compare the objects in sqlite_master, the version mark and the rows. Inner scopes close
 * one connection before the next step uses the file. The last tests cover the open connection
 * itself: foreign keys, unreadable rows and waiting for a lock.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "../support/temp_dir.h"
#include "raw_db.h"
#include "store/store.h"

namespace zunda {
namespace {

using testing::RawDb;
using testing::TempDir;

// A version 1 file with one row in each table, so that an upgrade which lost or rebuilt a table
// would be noticed. It has neither tax_history nor trusted_devices, and no index on received_at.
const char* kVersion1 =
    "CREATE TABLE received_items (transfer_id TEXT PRIMARY KEY, payload_type TEXT NOT NULL, source_device_id TEXT "
    "NOT NULL, created_at TEXT NOT NULL, received_at TEXT NOT NULL, payload_json TEXT NOT NULL, content_hash TEXT);"
    "CREATE INDEX idx_items_type ON received_items(payload_type);"
    "CREATE TABLE outbox (transfer_id TEXT PRIMARY KEY, envelope_json TEXT NOT NULL, created_at TEXT NOT NULL, "
    "delivered_at TEXT);"
    "INSERT INTO received_items VALUES('t1','supplier','phone','2026-01-01T00:00:00+00:00',"
    "'2026-01-01T00:00:01+00:00','{\"id\":\"a\"}',NULL);"
    "INSERT INTO outbox VALUES('t1','{}','2026-01-01T00:00:02+00:00',NULL);"
    "PRAGMA user_version = 1;";

// Leaves out the indexes SQLite makes by itself for primary keys. Sorting by name gives a fixed
// order to compare with kAllObjects.
std::vector<std::string> schema_objects(RawDb& db) {
  return db.rows("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_autoindex%' ORDER BY name");
}

// Must stay sorted by name, not by type, and in the type|name form that RawDb::rows gives. A new
// table or index in the schema has to be added here.
const std::vector<std::string> kAllObjects = {
    "index|idx_items_received_at", "index|idx_items_type",          "index|idx_tax_history_date",
    "index|idx_tax_history_supplier", "index|idx_tax_history_tributo", "table|outbox",
    "table|received_items",        "table|tax_history",             "table|trusted_devices",
};

TEST(StoreSchema, OpeningInMissingFoldersCreatesThemAndTheWholeSchema) {
  TempDir dir;
  const auto path = dir.path() / "a" / "b" / "zunda-redirazora.db";
  {
    Result<Store> store = Store::open(path);
    ASSERT_TRUE(store) << store.error();
  }
  ASSERT_TRUE(std::filesystem::exists(path));
  RawDb db(path);
  EXPECT_EQ(schema_objects(db), kAllObjects);
  EXPECT_EQ(db.one("PRAGMA user_version"), "3");
  // The column order is checked as well as the names, since an INSERT without a column list, as
  // used in these tests, depends on it.
  EXPECT_EQ(db.one("SELECT group_concat(name, ',') FROM pragma_table_info('tax_history')"),
            "id,tributo,operation_date,calculated_at,concept,base_minor,rate,amount_minor,state,blocked,ruleset,"
            "ruleset_version,profile_id,profile_name,supplier_name,supplier_document,note,snapshot_json");
  EXPECT_EQ(db.one("SELECT group_concat(name, ',') FROM pragma_table_info('received_items')"),
            "transfer_id,payload_type,source_device_id,created_at,received_at,payload_json,content_hash");
  EXPECT_EQ(db.one("SELECT group_concat(name, ',') FROM pragma_table_info('trusted_devices')"),
            "device_id,resume_key_b64,name,created_at,last_sync_at");
}

unsigned mode_of(const std::filesystem::path& path) {
  struct stat info {};
  // A failed stat gives 01000, a value outside the 0777 mask, so it cannot be equal to any
  // expected mode.
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 01000;
}

// Even under a lax umask, other accounts of the machine get neither the folders
// the store makes nor the records in them; folders that were there stay as they are.
TEST(StoreSchema, TheFoldersItMakesAndTheFileAreTheUsersAlone) {
  TempDir dir;
  std::filesystem::create_directory(dir / "shared");
  ::chmod((dir / "shared").c_str(), 0755);
  // The umask belongs to the whole process. It is put back right after the open and before the
  // first assertion, so that a failure does not leave it at 0 for later tests.
  const mode_t before = ::umask(0);
  const auto path = dir / "shared" / "app" / "data" / "zunda-redirazora.db";
  Result<Store> store = Store::open(path);
  ::umask(before);
  ASSERT_TRUE(store) << store.error();
  EXPECT_EQ(mode_of(dir / "shared"), 0755u);
  EXPECT_EQ(mode_of(dir / "shared" / "app"), 0700u);
  EXPECT_EQ(mode_of(dir / "shared" / "app" / "data"), 0700u);
  EXPECT_EQ(mode_of(path), 0600u);
}

// Compares the SQL text of every object and a stored row from before and after the second open.
TEST(StoreSchema, ReopeningAVersion3FileChangesNothing) {
  TempDir dir;
  const auto path = dir / "z.db";
  ASSERT_TRUE(Store::open(path));
  {
    RawDb db(path);
    db.exec("INSERT INTO outbox VALUES('x','{}','2026-01-01T00:00:00+00:00',NULL)");
  }
  std::vector<std::string> before, after;
  {
    RawDb db(path);
    before = db.rows("SELECT sql FROM sqlite_master ORDER BY name");
    before.push_back(db.one("SELECT * FROM outbox"));
  }
  ASSERT_TRUE(Store::open(path));
  RawDb db(path);
  after = db.rows("SELECT sql FROM sqlite_master ORDER BY name");
  after.push_back(db.one("SELECT * FROM outbox"));
  EXPECT_EQ(before, after);
  EXPECT_EQ(db.one("PRAGMA user_version"), "3");
}

TEST(StoreSchema, OlderFilesGrowByAdditionAndKeepTheirRows) {
  // Builds on the version 1 script, whose mark of 1 is overwritten by the last statement. Only one
  // of the three tax_history indexes is created, so the upgrade must add the other two as well as
  // trusted_devices.
  const std::string version2 =
      std::string(kVersion1) +
      "CREATE TABLE tax_history (id TEXT PRIMARY KEY, tributo TEXT NOT NULL, operation_date TEXT, calculated_at TEXT "
      "NOT NULL, concept TEXT NOT NULL, base_minor INTEGER, rate REAL, amount_minor INTEGER, state TEXT NOT NULL, "
      "blocked INTEGER NOT NULL, ruleset TEXT, ruleset_version TEXT, profile_id TEXT, profile_name TEXT, "
      "supplier_name TEXT, supplier_document TEXT, note TEXT, snapshot_json TEXT NOT NULL);"
      "CREATE INDEX idx_tax_history_date ON tax_history(operation_date);"
      "INSERT INTO tax_history(id,tributo,calculated_at,concept,state,blocked,snapshot_json) "
      "VALUES('h1','reteiva','c','k','ok',0,'{}');"
      "PRAGMA user_version = 2;";
  for (const std::string& script : {std::string(kVersion1), version2}) {
    TempDir dir;
    const auto path = dir / "old.db";
    {
      RawDb db(path);
      db.exec(script);
    }
    ASSERT_TRUE(Store::open(path));
    RawDb db(path);
    EXPECT_EQ(schema_objects(db), kAllObjects) << script;
    EXPECT_EQ(db.one("PRAGMA user_version"), "3");
    EXPECT_EQ(db.one("SELECT transfer_id, payload_json FROM received_items"), "t1|{\"id\":\"a\"}");
    EXPECT_EQ(db.one("SELECT count(*) FROM outbox"), "1");
    // Only the version 2 script had a row in tax_history to keep.
    if (script == version2) {
      EXPECT_EQ(db.one("SELECT id FROM tax_history"), "h1");
    }
  }
}

// Files made before the listing had its index: marked 3, every table there.
TEST(StoreSchema, AVersion3FileWithoutTheListingIndexGainsItAndKeepsEverythingElse) {
  TempDir dir;
  const auto path = dir / "before-index.db";
  ASSERT_TRUE(Store::open(path));
  std::vector<std::string> before;
  {
    RawDb db(path);
    db.exec("DROP INDEX idx_items_received_at");
    db.exec("INSERT INTO received_items VALUES('t1','supplier','phone','c','2026-01-01T00:00:01+00:00','{}',NULL)");
    // Taken after the index is dropped, so the later list must leave that index out to be
    // comparable.
    before = db.rows("SELECT sql FROM sqlite_master ORDER BY name");
  }
  ASSERT_TRUE(Store::open(path));
  RawDb db(path);
  EXPECT_EQ(schema_objects(db), kAllObjects);
  std::vector<std::string> after = db.rows("SELECT sql FROM sqlite_master WHERE name != 'idx_items_received_at' ORDER BY name");
  EXPECT_EQ(before, after);
  EXPECT_EQ(db.one("PRAGMA user_version"), "3");
  EXPECT_EQ(db.one("SELECT transfer_id FROM received_items"), "t1");
  // The listing reads the index instead of sorting the whole table.
  const std::string plan = db.one(
      "EXPLAIN QUERY PLAN SELECT transfer_id,payload_type,source_device_id,created_at,received_at,payload_json "
      "FROM received_items ORDER BY received_at DESC LIMIT 5000");
  // The plan names the index it uses. one() returns the first row with its columns joined, so the
  // test searches for the name instead of comparing the whole text.
  EXPECT_NE(plan.find("idx_items_received_at"), std::string::npos) << plan;
}

// A file marked 3 that lacks any object of the schema still gets it back.
TEST(StoreSchema, AVersion3FileMissingAnyObjectGetsItBack) {
  // Covers a table, an index and a table that held an index-free queue, each in a new folder so
  // that one case cannot affect the next.
  for (const char* drop : {"DROP TABLE trusted_devices", "DROP INDEX idx_tax_history_supplier", "DROP TABLE outbox"}) {
    TempDir dir;
    const auto path = dir / "missing.db";
    ASSERT_TRUE(Store::open(path));
    {
      RawDb db(path);
      db.exec(drop);
    }
    ASSERT_TRUE(Store::open(path)) << drop;
    RawDb db(path);
    EXPECT_EQ(schema_objects(db), kAllObjects) << drop;
  }
}

// An existing table is matched by name alone. The file is still marked 3, so the mark does not
// prove that each table has the expected columns.
TEST(StoreSchema, ATableThatExistsWithOtherColumnsIsNotAltered) {
  TempDir dir;
  const auto path = dir / "other.db";
  {
    RawDb db(path);
    db.exec("CREATE TABLE trusted_devices (device_id TEXT PRIMARY KEY, extra BLOB)");
  }
  ASSERT_TRUE(Store::open(path));
  RawDb db(path);
  EXPECT_EQ(db.one("SELECT group_concat(name, ',') FROM pragma_table_info('trusted_devices')"), "device_id,extra");
  EXPECT_EQ(db.one("PRAGMA user_version"), "3");
}

// A mark of 7 stays and the file still opens, whereas 0, the value SQLite gives a new file, and a
// negative one are raised to 3.
TEST(StoreSchema, TheVersionMarkIsRaisedOnlyWhenLower) {
  const struct {
    const char* set;
    const char* expected;
  } cases[] = {{"PRAGMA user_version = 7", "7"}, {"PRAGMA user_version = -4", "3"}, {"PRAGMA user_version = 0", "3"}};
  for (const auto& c : cases) {
    TempDir dir;
    const auto path = dir / "v.db";
    {
      RawDb db(path);
      db.exec(c.set);
    }
    Result<Store> store = Store::open(path);
    ASSERT_TRUE(store) << store.error();
    RawDb db(path);
    EXPECT_EQ(db.one("PRAGMA user_version"), c.expected) << c.set;
  }
}

TEST(StoreSchema, OpeningFailsWithTheUnderlyingTexts) {
  TempDir dir;
  {
    // The inner scope closes the stream, so the text is on disk before the store reads it.
    std::ofstream junk(dir / "junk.db");
    junk << "this is no database at all, just some text that is long enough to have a header";
  }
  Result<Store> junk = Store::open(dir / "junk.db");
  ASSERT_FALSE(junk);
  EXPECT_EQ(junk.error(), "file is not a database");

  std::filesystem::create_directory(dir / "folder.db");
  Result<Store> folder = Store::open(dir / "folder.db");
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), "unable to open database file: " + (dir / "folder.db").string());

  { std::ofstream file(dir / "plain"); }
  // Fails while the folders are being made, since "plain" is a file and cannot contain "sub". The
  // text is the system's own.
  Result<Store> under_file = Store::open(dir / "plain" / "sub" / "z.db");
  ASSERT_FALSE(under_file);
  EXPECT_EQ(under_file.error(), "Not a directory");

  // The byte E9 followed by a dot is not valid UTF-8. The path is refused before anything is
  // created under it.
  const std::filesystem::path bad = dir.path() / std::string("caf\xE9.db");
  Result<Store> not_unicode = Store::open(bad);
  ASSERT_FALSE(not_unicode);
  EXPECT_EQ(not_unicode.error(), "Invalid path: " + bad.string());
  EXPECT_FALSE(std::filesystem::exists(bad));
}

TEST(StoreSchema, ForeignKeysAreOnForEveryConnection) {
  TempDir dir;
  Result<Store> store = Store::open(dir / "fk.db");
  ASSERT_TRUE(store);
  sqlite3_stmt* stmt = nullptr;
  // The setting belongs to a connection and is not saved in the file, so it is read through the
  // store's own handle; a RawDb would report only its own state.
  ASSERT_EQ(sqlite3_prepare_v2(store->connection().get(), "PRAGMA foreign_keys", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
  sqlite3_finalize(stmt);
}

// Index 5 is the zero-based position of payload_json in the listing. In 61 FF 62 the byte at index
// 1 can never occur in UTF-8; in 61 E2 82 a three-byte character starts at index 1 and is cut
// short. The good row 'a' is not returned either, so a caller never takes a partial list for a
// full one.
TEST(StoreSchema, AListingWithOneUnreadableRowFailsAsAWhole) {
  const struct {
    const char* bad_row;
    const char* error;
  } cases[] = {
      {"INSERT INTO received_items VALUES('b','supplier','p','c','2026-01-02',X'00',NULL)",
       "Invalid column type Blob at index: 5, name: payload_json"},
      {"INSERT INTO received_items VALUES('b','supplier','p','c','2026-01-02',CAST(X'61FF62' AS TEXT),NULL)",
       "Conversion error from type Text at index: 5, invalid utf-8 sequence of 1 bytes from index 1"},
      {"INSERT INTO received_items VALUES('b','supplier','p','c','2026-01-02',CAST(X'61E282' AS TEXT),NULL)",
       "Conversion error from type Text at index: 5, incomplete utf-8 byte sequence from index 1"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto path = dir / "rows.db";
    ASSERT_TRUE(Store::open(path));
    {
      RawDb db(path);
      db.exec("INSERT INTO received_items VALUES('a','supplier','p','c','2026-01-01','{}',NULL)");
      db.exec(c.bad_row);
    }
    Result<Store> store = Store::open(path);
    ASSERT_TRUE(store);
    auto items = store->list_received(10);
    ASSERT_FALSE(items) << c.bad_row;
    EXPECT_EQ(items.error(), c.error);
    // The store stays usable after the failure.
    EXPECT_EQ(*store->count_received(), 2);
  }
}

TEST(StoreSchema, AWriterWaitsForALockThatIsReleasedWithinTheBusyTimeout) {
  TempDir dir;
  const auto path = dir / "busy.db";
  Result<Store> store = Store::open(path);
  ASSERT_TRUE(store);
  RawDb other(path);
  other.exec("BEGIN EXCLUSIVE");
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.exec("COMMIT");
  });
  // The id does not exist, so the result is false, but the call still has to get past the lock.
  // Success with false therefore shows that it waited.
  Result<bool> saved = store->delete_tax_snapshot("nada");
  // Joined before the assertions, since leaving the test with a joinable thread would end the
  // program.
  release.join();
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_FALSE(*saved);
}

}  // namespace
}  // namespace zunda
