// Data commands: each body reads its arguments, resolves the database path,
// opens a store of its own for exactly one operation and drops it before it
// answers. The listings look first whether the file exists, so that starting
// the page never creates it; the writes open the store and so create it (a
// local save refused on its payload opens nothing).
#include <algorithm>

#include "app/commands.h"
#include "json/json.h"
#include "app/startup.h"
#include "app/tax_history_row.h"
#include "platform/files.h"
#include "store/store.h"

namespace zunda::commands {

// Only "no such file" is a missing database; any other failure to look at the
// path is reported, never taken for an empty store.
Result<bool> database_exists(const std::filesystem::path& path) { return platform::path_exists(path); }

namespace {

// The store on an existing database file, or none when there is no file yet.
Result<std::optional<Store>> open_existing(const AppHandle& app) {
  auto path = database_path(app.context);
  if (!path) return std::move(path).take_error();
  auto exists = database_exists(*path);
  if (!exists) return std::move(exists).take_error();
  if (!*exists) return std::optional<Store>();
  auto store = Store::open(*path);
  if (!store) return std::move(store).take_error();
  return std::optional<Store>(std::move(store).value());
}

Result<Store> open_store(const AppHandle& app) {
  auto path = database_path(app.context);
  if (!path) return std::move(path).take_error();
  return Store::open(*path);
}

}  // namespace

Result<std::string> save_local_item(std::string_view payload_type, std::string_view payload_json, bool push,
                                    AppHandle& app) {
  auto payload = json::parse(payload_json);
  if (!payload) return std::move(payload).take_error();
  auto path = database_path(app.context);
  if (!path) return std::move(path).take_error();
  return Store::save_item_at(*path, payload_type, *payload, push);
}

Result<std::vector<ReceivedItem>> list_received(std::uint32_t limit, AppHandle& app) {
  auto store = open_existing(app);
  if (!store) return std::move(store).take_error();
  if (!store->has_value()) return std::vector<ReceivedItem>{};
  return (*store)->list_received(std::min(limit, kListReceivedCap));
}

Result<std::uint64_t> pending_to_phone(AppHandle& app) {
  auto store = open_existing(app);
  if (!store) return std::move(store).take_error();
  if (!store->has_value()) return std::uint64_t{0};
  auto pending = (*store)->count_pending();
  if (!pending) return std::move(pending).take_error();
  return static_cast<std::uint64_t>(*pending);
}

Result<bool> save_tax_snapshot(std::string_view row_json, AppHandle& app) {
  auto row = parse_tax_history_row(row_json);
  if (!row) return std::move(row).take_error();
  auto store = open_store(app);
  if (!store) return std::move(store).take_error();
  return store->save_tax_snapshot(*row);
}

Result<std::vector<TaxHistoryRow>> list_tax_history(std::uint32_t limit, AppHandle& app) {
  auto store = open_existing(app);
  if (!store) return std::move(store).take_error();
  if (!store->has_value()) return std::vector<TaxHistoryRow>{};
  return (*store)->list_tax_history(std::min(limit, kListTaxHistoryCap));
}

Result<bool> delete_tax_snapshot(std::string_view id, AppHandle& app) {
  auto store = open_store(app);
  if (!store) return std::move(store).take_error();
  return store->delete_tax_snapshot(id);
}

Result<std::uint64_t> forget_phone(std::optional<std::string_view> device_id, AppHandle& app) {
  auto store = open_store(app);
  if (!store) return std::move(store).take_error();
  return store->forget_devices(device_id);
}

}  // namespace zunda::commands
