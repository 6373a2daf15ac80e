// The two SQLite handles the store owns, a connection and a prepared
// statement, with the binders, the column readers and the error texts that
// every table's operations share. Values only ever reach SQL as bound
// parameters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zunda {

// The text of a database failure: SQLite's own message, or "Error code N: ..."
// when it has none.
std::string db_error_text(sqlite3* db, int code);

// One open connection; closing it is the destructor's job.
class Connection {
 public:
  Connection() = default;
  explicit Connection(sqlite3* db) : db_(db) {}
  Connection(Connection&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// One prepared statement, finalized by its destructor. A failed bind is kept
// and reported by the next step, so binding reads as a plain sequence.
class Statement {
 public:
  static Result<Statement> prepare(const Connection& connection, std::string_view sql);

  Statement(Statement&& other) noexcept : stmt_(other.stmt_), bind_rc_(other.bind_rc_) { other.stmt_ = nullptr; }
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  void bind_text(int index, std::string_view value);
  void bind_text(int index, const std::string& value) { bind_text(index, std::string_view(value)); }
  void bind_text(int index, const char* value) { bind_text(index, std::string_view(value)); }
  void bind_text(int index, const std::optional<std::string>& value);
  void bind_integer(int index, std::int64_t value);
  void bind_integer(int index, const std::optional<std::int64_t>& value);
  void bind_real(int index, const std::optional<double>& value);
  void bind_flag(int index, bool value);
  void bind_null(int index);

  // True when a row stands ready, false when the statement is done.
  Result<bool> step();
  // Runs the statement to its end; the number of rows it changed.
  Result<std::int64_t> execute();

  // The column readers: a value of a kind the reader does not take fails.
  Result<std::string> required_text(int index) const;
  // The column's bytes as stored, unchecked, until the next step; empty when not text.
  std::string_view text_bytes(int index) const;
  Result<std::optional<std::string>> optional_text(int index) const;
  Result<std::optional<std::int64_t>> optional_integer(int index) const;
  Result<std::optional<double>> optional_real(int index) const;
  Result<std::int64_t> integer(int index) const;
  Result<bool> flag(int index) const;

 private:
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  Error wrong_kind(int index) const;
  void keep_bind(int rc);

  sqlite3_stmt* stmt_ = nullptr;
  int bind_rc_ = 0;
};

// Steps a list query to its end and maps every row; the first failure ends
// the list, and no partial list is returned.
template <class T>
Result<std::vector<T>> collect_rows(Statement& query, Result<T> (*map_row)(const Statement&)) {
  std::vector<T> rows;
  for (;;) {
    Result<bool> row = query.step();
    if (!row) return std::move(row).take_error();
    if (!*row) return rows;
    Result<T> mapped = map_row(query);
    if (!mapped) return std::move(mapped).take_error();
    rows.push_back(std::move(mapped).value());
  }
}

// The one value of a single-row query such as COUNT(*).
Result<std::int64_t> query_integer(const Connection& connection, std::string_view sql);

// One write transaction, rolled back unless it is committed. Taken at once
// (IMMEDIATE), so a writer waits its turn under the busy timeout instead of
// failing halfway. It holds the connection by address: the connection must
// stay where it is until the transaction ends.
class WriteTransaction {
 public:
  static Result<WriteTransaction> begin(const Connection& connection);
  WriteTransaction(WriteTransaction&& other) noexcept : connection_(other.connection_) { other.connection_ = nullptr; }
  WriteTransaction& operator=(WriteTransaction&&) = delete;
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;
  ~WriteTransaction();
  Status commit();

 private:
  explicit WriteTransaction(const Connection& connection) : connection_(&connection) {}
  const Connection* connection_;
};

}  // namespace zunda
