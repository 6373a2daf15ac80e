/*
 * Wraps SQLite's C calls so that destructors release the handles and failures come back as values
 * carrying text. A Statement is compiled against a Connection, takes its parameters from the
 * binders, runs by step or execute, and then hands out the columns of the row it stands on. The
 * single-value query and the transaction's BEGIN, COMMIT and ROLLBACK take the same path. Error
 * text is copied as soon as a call fails, because the connection's message changes with later
 * calls.
 */
#include "store/sqlite.h"

#include <sqlite3.h>

#include "base/utf8.h"

namespace zunda {

// The message describes the connection's latest call, so ask before making another one. The code
// matters only in the fallback: with no connection, 101 gives "Error code 101: no more rows
// available".
std::string db_error_text(sqlite3* db, int code) {
  const char* message = db != nullptr ? sqlite3_errmsg(db) : nullptr;
  if (message != nullptr && *message != '\0') return message;
  return "Error code " + std::to_string(code) + ": " + sqlite3_errstr(code);
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    // With sqlite3_close_v2, a connection that still has unfinalized statements closes once the
    // last of them is finalized.
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = other.db_;
    other.db_ = nullptr;
  }
  return *this;
}

Connection::~Connection() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
}

// Compiles only the first statement in the text; whatever follows it is ignored. The length is
// passed along, so the view needs no terminating zero.
Result<Statement> Statement::prepare(const Connection& connection, std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(connection.get(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    std::string text = db_error_text(connection.get(), rc);
    sqlite3_finalize(stmt);
    return fail(std::move(text));
  }
  return Statement(stmt);
}

Statement::~Statement() {
  if (stmt_ != nullptr) sqlite3_finalize(stmt_);
}

// Keeps the first failure: if parameter 19 is out of range, later successful binds don't hide it.
// Nothing resets the code, so the statement can no longer run.
void Statement::keep_bind(int rc) {
  if (bind_rc_ == SQLITE_OK) bind_rc_ = rc;
}

void Statement::bind_text(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may die before the step. A view with
  // a null data pointer binds NULL, not an empty text.
  keep_bind(sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

// An absent value becomes NULL, while a present but empty string stays an empty text.
void Statement::bind_text(int index, const std::optional<std::string>& value) {
  if (value) bind_text(index, std::string_view(*value));
  else bind_null(index);
}

void Statement::bind_integer(int index, std::int64_t value) {
  keep_bind(sqlite3_bind_int64(stmt_, index, value));
}

void Statement::bind_integer(int index, const std::optional<std::int64_t>& value) {
  if (value) bind_integer(index, *value);
  else bind_null(index);
}

void Statement::bind_real(int index, const std::optional<double>& value) {
  if (value) keep_bind(sqlite3_bind_double(stmt_, index, *value));
  else bind_null(index);
}

void Statement::bind_flag(int index, bool value) { bind_integer(index, value ? 1 : 0); }

void Statement::bind_null(int index) { keep_bind(sqlite3_bind_null(stmt_, index)); }

Result<bool> Statement::step() {
  sqlite3* db = sqlite3_db_handle(stmt_);
  // Checked before running, so a statement with a failed parameter never touches the database.
  if (bind_rc_ != SQLITE_OK) return fail(db_error_text(db, bind_rc_));
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return fail(db_error_text(db, rc));
}

// Rows produced on the way are discarded. The count belongs to the connection's last completed
// INSERT, UPDATE or DELETE, so it means nothing after a statement such as BEGIN.
Result<std::int64_t> Statement::execute() {
  for (;;) {
    Result<bool> row = step();
    if (!row) return std::move(row).take_error();
    if (!*row) return static_cast<std::int64_t>(sqlite3_changes64(sqlite3_db_handle(stmt_)));
  }
}

// A NULL in column 4 named concept gives "Invalid column type Null at index: 4, name: concept".
Error Statement::wrong_kind(int index) const {
  const char* kind = "Null";
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER: kind = "Integer"; break;
    case SQLITE_FLOAT: kind = "Real"; break;
    case SQLITE_TEXT: kind = "Text"; break;
    case SQLITE_BLOB: kind = "Blob"; break;
    default: break;
  }
  const char* name = sqlite3_column_name(stmt_, index);
  return fail(std::string("Invalid column type ") + kind + " at index: " + std::to_string(index) +
              ", name: " + (name != nullptr ? name : ""));
}

Result<std::string> Statement::required_text(int index) const {
  if (sqlite3_column_type(stmt_, index) != SQLITE_TEXT) return wrong_kind(index);
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
  // The length is asked for after the text, so it counts the UTF-8 form, and zero bytes inside the
  // value survive.
  std::string text(bytes != nullptr ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
  // SQLite doesn't check that stored text is valid UTF-8, so the copy is checked here.
  if (auto bad = utf8_error(text))
    return fail("Conversion error from type Text at index: " + std::to_string(index) + ", " + *bad);
  return text;
}

// The view points into SQLite's memory and also ends with the statement. A NULL and an empty text
// look the same to the caller.
std::string_view Statement::text_bytes(int index) const {
  if (sqlite3_column_type(stmt_, index) != SQLITE_TEXT) return {};
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
  if (bytes == nullptr) return {};
  return {bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index))};
}

Result<std::optional<std::string>> Statement::optional_text(int index) const {
  // NULL is settled first because required_text would refuse it.
  if (sqlite3_column_type(stmt_, index) == SQLITE_NULL) return std::optional<std::string>();
  Result<std::string> text = required_text(index);
  if (!text) return std::move(text).take_error();
  return std::optional<std::string>(std::move(text).value());
}

Result<std::optional<std::int64_t>> Statement::optional_integer(int index) const {
  const int kind = sqlite3_column_type(stmt_, index);
  if (kind == SQLITE_NULL) return std::optional<std::int64_t>();
  // A real is refused even when whole: 3.0 fails instead of becoming 3.
  if (kind != SQLITE_INTEGER) return wrong_kind(index);
  return std::optional<std::int64_t>(sqlite3_column_int64(stmt_, index));
}

Result<std::optional<double>> Statement::optional_real(int index) const {
  const int kind = sqlite3_column_type(stmt_, index);
  if (kind == SQLITE_NULL) return std::optional<double>();
  // An integer passes as a real, so 4 reads as 4.0; beyond 2^53 the conversion may round.
  if (kind == SQLITE_INTEGER) return std::optional<double>(static_cast<double>(sqlite3_column_int64(stmt_, index)));
  if (kind != SQLITE_FLOAT) return wrong_kind(index);
  return std::optional<double>(sqlite3_column_double(stmt_, index));
}

Result<std::int64_t> Statement::integer(int index) const {
  if (sqlite3_column_type(stmt_, index) != SQLITE_INTEGER) return wrong_kind(index);
  return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, index));
}

Result<bool> Statement::flag(int index) const {
  Result<std::int64_t> value = integer(index);
  if (!value) return std::move(value).take_error();
  // Any nonzero integer counts as true; NULL has already failed in integer.
  return *value != 0;
}

// Reads column 0 of the first row and ignores further rows. No row at all is a failure, not a
// zero.
Result<std::int64_t> query_integer(const Connection& connection, std::string_view sql) {
  Result<Statement> query = Statement::prepare(connection, sql);
  if (!query) return std::move(query).take_error();
  Result<bool> row = query->step();
  if (!row) return std::move(row).take_error();
  if (!*row) return fail(db_error_text(connection.get(), SQLITE_DONE));
  return query->integer(0);
}

namespace {

Status run_once(const Connection& connection, std::string_view sql) {
  Result<Statement> statement = Statement::prepare(connection, sql);
  if (!statement) return std::move(statement).take_error();
  Result<std::int64_t> done = statement->execute();
  if (!done) return std::move(done).take_error();
  return ok_status();
}

}  // namespace

Result<WriteTransaction> WriteTransaction::begin(const Connection& connection) {
  if (Status begun = run_once(connection, "BEGIN IMMEDIATE"); !begun) return std::move(begun).take_error();
  return WriteTransaction(connection);
}

// The pointer is null after a commit or a move, so only the object still holding the transaction
// rolls back. A destructor can't report a failure, so the result is dropped.
WriteTransaction::~WriteTransaction() {
  if (connection_ != nullptr) (void)run_once(*connection_, "ROLLBACK");
}

// Call it once, on an object that still holds its transaction. The pointer is cleared first so the
// destructor won't roll back again.
Status WriteTransaction::commit() {
  const Connection* connection = connection_;
  connection_ = nullptr;
  Status done = run_once(*connection, "COMMIT");
  // A COMMIT that fails, for instance because the database is busy, can leave the transaction
  // open; this ends it. The caller still gets the COMMIT's error.
  if (!done) (void)run_once(*connection, "ROLLBACK");
  return done;
}

}  // namespace zunda
