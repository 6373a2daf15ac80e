// Opening the database file and its schema. The script only creates what is
// missing, so a file at version 1 or 2 grows to version 3 by addition and
// nothing that exists is ever altered. A file already marked 3 that holds every
// object of the script by name and kind is left to one look: on it the script
// and the mark would change nothing.
#include <sqlite3.h>

#include <array>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files.h"
#include "store/small_blocks.h"
#include "store/store.h"
#include "base/utf8.h"

namespace zunda {
namespace {

constexpr std::string_view kSchemaScript = R"sql(
CREATE TABLE IF NOT EXISTS received_items (
  transfer_id TEXT PRIMARY KEY,
  payload_type TEXT NOT NULL,
  source_device_id TEXT NOT NULL,
  created_at TEXT NOT NULL,
  received_at TEXT NOT NULL,
  payload_json TEXT NOT NULL,
  content_hash TEXT
);
CREATE INDEX IF NOT EXISTS idx_items_type ON received_items(payload_type);
CREATE TABLE IF NOT EXISTS outbox (
  transfer_id TEXT PRIMARY KEY,
  envelope_json TEXT NOT NULL,
  created_at TEXT NOT NULL,
  delivered_at TEXT
);
-- Esquema 2: historial tributario. Migración ADITIVA: no toca received_items ni outbox.
CREATE TABLE IF NOT EXISTS tax_history (
  id TEXT PRIMARY KEY,
  tributo TEXT NOT NULL,
  operation_date TEXT,
  calculated_at TEXT NOT NULL,
  concept TEXT NOT NULL,
  base_minor INTEGER,
  rate REAL,
  amount_minor INTEGER,
  state TEXT NOT NULL,
  blocked INTEGER NOT NULL,
  ruleset TEXT,
  ruleset_version TEXT,
  profile_id TEXT,
  profile_name TEXT,
  supplier_name TEXT,
  supplier_document TEXT,
  note TEXT,
  snapshot_json TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_tax_history_date ON tax_history(operation_date);
CREATE INDEX IF NOT EXISTS idx_tax_history_tributo ON tax_history(tributo);
CREATE INDEX IF NOT EXISTS idx_tax_history_supplier ON tax_history(supplier_document);
-- Esquema 3: teléfonos vinculados para la reconexión automática. Migración ADITIVA.
CREATE TABLE IF NOT EXISTS trusted_devices (
  device_id TEXT PRIMARY KEY,
  resume_key_b64 TEXT NOT NULL,
  name TEXT NOT NULL,
  created_at TEXT NOT NULL,
  last_sync_at TEXT
);
-- Índice del listado de recibidos (los más recientes primero). ADITIVO: el esquema sigue en 3.
CREATE INDEX IF NOT EXISTS idx_items_received_at ON received_items(received_at);
)sql";

// Every object the script creates, by kind and name, read from the script
// itself so that the two never drift apart. Read at compile time into a
// constant table: connection threads that outlive the program's exit may still
// open a store, and a table built at run time would be freed under them.
struct SchemaObject {
  std::string_view kind;
  std::string_view name;
};

struct ObjectMarker {
  std::string_view kind;
  std::string_view marker;
};
constexpr ObjectMarker kObjectMarkers[] = {{"table", "CREATE TABLE IF NOT EXISTS "},
                                           {"index", "CREATE INDEX IF NOT EXISTS "}};

constexpr std::size_t script_object_count() {
  std::size_t count = 0;
  for (const ObjectMarker& m : kObjectMarkers) {
    for (std::size_t at = kSchemaScript.find(m.marker); at != std::string_view::npos;
         at = kSchemaScript.find(m.marker, at + m.marker.size()))
      ++count;
  }
  return count;
}

constexpr std::array<SchemaObject, script_object_count()> script_objects() {
  std::array<SchemaObject, script_object_count()> objects{};
  std::size_t next = 0;
  for (const ObjectMarker& m : kObjectMarkers) {
    for (std::size_t at = kSchemaScript.find(m.marker); at != std::string_view::npos;
         at = kSchemaScript.find(m.marker, at)) {
      at += m.marker.size();
      objects[next++] = {m.kind, kSchemaScript.substr(at, kSchemaScript.find_first_of(" (\n", at) - at)};
    }
  }
  return objects;
}

constexpr auto kObjects = script_objects();

// True when the file is at the current version and holds every object of the
// script: each statement of the script would then find its object there and do
// nothing. Every open passes through this look, so it takes one lock of the
// file: the version's row is held while the catalogue is read, and SQLite then
// reads the schema inside that same lock instead of taking one of its own (a
// local save looks inside its write transaction, with no lock of its own at
// all). It is kept to two short statements matched here (the names or the
// version in SQL cost more to parse than the rest of the open).
Result<bool> schema_complete(const Connection& connection) {
  Result<Statement> version = Statement::prepare(connection, "PRAGMA user_version");
  if (!version) return std::move(version).take_error();
  Result<bool> version_row = version->step();
  if (!version_row) return std::move(version_row).take_error();
  if (!*version_row) return fail(db_error_text(connection.get(), SQLITE_DONE));
  Result<std::int64_t> number = version->integer(0);
  if (!number) return std::move(number).take_error();
  if (*number != kSchemaVersion) return false;
  Result<Statement> catalogue = Statement::prepare(connection, "SELECT type, name FROM sqlite_master");
  if (!catalogue) return std::move(catalogue).take_error();
  std::size_t found = 0;
  for (;;) {
    Result<bool> row = catalogue->step();
    if (!row) return std::move(row).take_error();
    if (!*row) break;
    // Compared as bytes: every name looked for is plain ASCII.
    const std::string_view kind = catalogue->text_bytes(0), name = catalogue->text_bytes(1);
    for (const SchemaObject& object : kObjects)
      if (object.kind == kind && object.name == name) ++found;
  }
  return found == kObjects.size();
}

// Runs a fixed script statement by statement, each committed on its own, and
// stops at the first that fails.
Status run_script(const Connection& connection, std::string_view script) {
  const char* rest = script.data();
  const char* end = script.data() + script.size();
  while (rest < end) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(connection.get(), rest, static_cast<int>(end - rest), &raw, &tail);
    if (rc != SQLITE_OK) {
      std::string text = db_error_text(connection.get(), rc);
      sqlite3_finalize(raw);
      return fail(std::move(text));
    }
    rest = tail;
    if (raw == nullptr) continue;  // only white space or a comment was left
    rc = sqlite3_step(raw);
    std::string text = rc == SQLITE_DONE || rc == SQLITE_ROW ? std::string() : db_error_text(connection.get(), rc);
    sqlite3_finalize(raw);
    if (!text.empty()) return fail(std::move(text));
  }
  return ok_status();
}

// SQLite's memory statistics take a lock of the whole process on every
// allocation, and nothing here reads them; its small blocks are kept for reuse.
// Both can be set only before SQLite's first use; where something else used it
// first, this changes nothing.
void configure_sqlite() {
  static std::once_flag once;
  std::call_once(once, [] {
    (void)sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    keep_small_blocks();
  });
}

}  // namespace

Result<Store> Store::open_file(const std::filesystem::path& path) {
  configure_sqlite();
  const std::string name = path.string();
  const bool uri = name.rfind("file:", 0) == 0;
  // Where something already stands, its folders are there and there is nothing
  // to make: every later open needs this one look.
  bool standing = false;
  if (!uri) {
    Result<bool> there = platform::path_exists(path);
    standing = there && *there;
  }
  if (!standing) {
    if (Status made = platform::create_parent_folders(path); !made) return std::move(made).take_error();
  }
  if (utf8_error(name)) return fail("Invalid path: " + name);
  // The records are the user's alone, and SQLite gives its journals the file's
  // mode. A file that cannot be made here is left to SQLite's open to report.
  if (!uri && !standing) (void)platform::create_private_file(path);
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX |
                    SQLITE_OPEN_EXRESCODE;
  const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  Connection connection(raw);  // closes on every way out below
  if (rc != SQLITE_OK) {
    std::string text = db_error_text(raw, rc);
    if ((rc & 0xFF) == SQLITE_CANTOPEN) text += ": " + name;
    return fail(std::move(text));
  }
  if (int busy = sqlite3_busy_timeout(raw, 5000); busy != SQLITE_OK) return fail(db_error_text(raw, busy));
  // Debian's SQLite leaves foreign keys off by default; the program's build has them on.
  // Set through the connection's own switch: the same as the pragma, without a statement to parse.
  int keys_on = 0;
  if (int keys = sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_FKEY, 1, &keys_on); keys != SQLITE_OK)
    return fail(db_error_text(raw, keys));
  return Store(std::move(connection));
}

Result<Store> Store::open(const std::filesystem::path& path) {
  Result<Store> store = open_file(path);
  if (!store) return store;
  Result<bool> current = schema_complete(store->connection_);
  if (!current) return std::move(current).take_error();
  if (!*current) {
    if (Status grown = store->grow_schema(); !grown) return std::move(grown).take_error();
  }
  return store;
}

Status Store::grow_schema() {
  if (Status script = run_script(connection_, kSchemaScript); !script) return script;
  Result<std::int64_t> version = query_integer(connection_, "PRAGMA user_version");
  if (!version) return std::move(version).take_error();
  if (*version < kSchemaVersion)
    return run_script(connection_, "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";");
  return ok_status();
}

Result<WriteTransaction> Store::begin_on_current_schema() {
  {
    Result<WriteTransaction> begun = WriteTransaction::begin(connection_);
    if (!begun) return begun;
    Result<bool> current = schema_complete(connection_);
    if (!current) return std::move(current).take_error();
    if (*current) return begun;
  }
  // A file that must grow grows as every open grows it, each statement on its
  // own, and the write begins after.
  if (Status grown = grow_schema(); !grown) return std::move(grown).take_error();
  return WriteTransaction::begin(connection_);
}

std::filesystem::path Store::folder() const {
  const char* file = sqlite3_db_filename(connection_.get(), "main");
  return std::filesystem::path(file != nullptr ? file : "").parent_path();
}

}  // namespace zunda
