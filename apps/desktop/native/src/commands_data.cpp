// Data commands. Until the local store is part of the program, the listings
// answer as they do before the database file exists, and the commands that
// change data say so instead of pretending to have saved anything.
#include <system_error>

#include "commands.h"
#include "json/json.h"
#include "lib.h"

namespace zunda::commands {

namespace {

constexpr const char* kStoreMissing = "el almacén local todavía no está disponible en esta versión";

}  // namespace

// Uses the overload that reports through ec instead of throwing, and judges by that error alone;
// the type of what is found is not looked at.
bool database_exists(const std::filesystem::path& path) {
  std::error_code ec;
  (void)std::filesystem::status(path, ec);
  return !ec;
}

Result<std::string> save_local_item(std::string_view payload_type, std::string_view payload_json, bool push,
                                    AppHandle& app) {
  (void)payload_type;
  (void)push;
  // The payload is parsed only to check it: malformed JSON is reported first, then a failing
  // database path, and a good payload still ends in kStoreMissing.
  auto payload = json::parse(payload_json);
  if (!payload) return std::move(payload).take_error();
  auto path = database_path(app.context);
  if (!path) return std::move(path).take_error();
  return fail(kStoreMissing);
}

Result<std::vector<ReceivedItem>> list_received(std::uint32_t limit, AppHandle& app) {
  (void)limit;
  // The path is worked out only for its error: the caller learns when database_path fails, and
  // otherwise gets an empty list.
  auto path = database_path(app.context);
  if (!path) return std::move(path).take_error();
  return std::vector<ReceivedItem>{};
}

// The count is 0 while there is no store, yet a failing database path comes back as an error
// rather than as 0.
Result<std::uint64_t> pending_to_phone(AppHandle& app) {
  auto path = database_path(app.context);
  if (!path) return std::move(path).take_error();
  return std::uint64_t{0};
}

Result<bool> save_tax_snapshot(std::string_view row_json, AppHandle& app) {
  // The row is read before the path is asked for, so a faulty row gets the reader's message
  // whatever the state of the database path.
  auto row = parse_tax_history_row(row_json);
  if (!row) return std::move(row).take_error();
  auto path = database_path(app.context);
  if (!path) return std::move(path).take_error();
  return fail(kStoreMissing);
}

Result<std::vector<TaxHistoryRow>> list_tax_history(std::uint32_t limit, AppHandle& app) {
  (void)limit;
  auto path = database_path(app.context);
  if (!path) return std::move(path).take_error();
  return std::vector<TaxHistoryRow>{};
}

Result<bool> delete_tax_snapshot(std::string_view id, AppHandle& app) {
  (void)id;
  auto path = database_path(app.context);
  if (!path) return std::move(path).take_error();
  return fail(kStoreMissing);
}

// Never yields a count: the answer is the path's error or kStoreMissing.
Result<std::uint64_t> forget_phone(std::optional<std::string_view> device_id, AppHandle& app) {
  (void)device_id;
  auto path = database_path(app.context);
  if (!path) return std::move(path).take_error();
  return fail(kStoreMissing);
}

}  // namespace zunda::commands
