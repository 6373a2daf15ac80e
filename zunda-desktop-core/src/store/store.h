// The local store: one open SQLite connection on the database file, brought
// to schema version 3 when it opens. A Store belongs to one operation (a
// command, a pairing session, one phone connection) and to one thread at a
// time; dropping it closes the connection. Every operation prepares its own
// statement and finalizes it before it returns.
//
// There is no store.cpp: each group of members below names the file that
// holds it, one file per table and schema.cpp for opening.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "json/json.h"
#include "store/records.h"
#include "store/sqlite.h"

namespace zunda {

// What receiving one envelope gave: its transfer id, and whether it was new.
struct Receipt {
  std::string transfer_id;
  bool stored = false;  // false: that transfer id was already kept
};

inline constexpr std::int64_t kSchemaVersion = 3;

class Store {
 public:
  // Opening and the schema (schema.cpp).
  // Creates missing parent folders, opens (and creates) the file and runs the
  // schema script. Fails with the file system's or the database's own text.
  static Result<Store> open(const std::filesystem::path& path);

  Store(Store&&) noexcept = default;
  Store& operator=(Store&&) noexcept = default;

  // Trusted phones (trusted_devices.cpp). The resume key goes in and comes out
  // as Base64 text and is sealed for the current user at rest.
  Status add_trusted_device(std::string_view device_id, std::string_view resume_key_b64, std::string_view name);
  Result<std::optional<std::string>> resume_key(std::string_view device_id);
  Status mark_device_synced(std::string_view device_id);
  Result<std::vector<TrustedDevice>> trusted_devices();
  Result<std::uint64_t> forget_devices(std::optional<std::string_view> device_id);

  // Envelopes and received items (received_items.cpp).
  Result<Receipt> receive_envelope(std::string_view bytes);
  Result<std::vector<ReceivedItem>> list_received(std::uint32_t limit);
  Result<std::int64_t> count_received();

  // Local items and the outbox (outbox.cpp).
  // A local save on this open store, for callers that already hold one: the
  // outbox's own tests, the phone link's tests (which queue the agenda on the
  // store their session uses) and the store's benchmark.
  Result<std::string> save_item(std::string_view payload_type, const json::Value& payload, bool push);
  // The same save on a store of its own, the one save_local_item makes, and so
  // the one the durability tests drive: the file is opened as open opens it,
  // and the look at its schema runs inside the save's write lock, so the file
  // is locked once instead of twice. A refused payload never opens the file.
  static Result<std::string> save_item_at(const std::filesystem::path& path, std::string_view payload_type,
                                          const json::Value& payload, bool push);
  Result<std::int64_t> count_pending();
  // The oldest pending envelopes whose written texts, with a comma between
  // each two, take at most `room` bytes; the others wait for a later fetch.
  // One that alone takes more is left out, as a row that no longer reads is.
  Result<std::vector<json::Value>> pending_envelopes(std::size_t room = std::numeric_limits<std::size_t>::max());
  Result<std::uint64_t> mark_delivered(std::span<const std::string> transfer_ids);

  // Tax history (tax_history.cpp).
  Result<std::vector<TaxHistoryRow>> list_tax_history(std::uint32_t limit);
  Result<bool> save_tax_snapshot(const TaxHistoryRow& row);
  Result<bool> delete_tax_snapshot(std::string_view id);

  // The connection, for the few checks that need the raw file (tests, tools).
  const Connection& connection() const { return connection_; }

 private:
  struct LocalSave;

  explicit Store(Connection connection) : connection_(std::move(connection)) {}

  // In schema.cpp.
  // The connection on the file, with its folders and the file made where
  // missing; its schema not yet looked at.
  static Result<Store> open_file(const std::filesystem::path& path);
  // Runs the schema script and marks the version, for a file found short.
  Status grow_schema();
  // A write transaction on a current schema, the look taken inside its lock.
  Result<WriteTransaction> begin_on_current_schema();
  // The folder that holds the database file.
  std::filesystem::path folder() const;

  // In outbox.cpp.
  // A local save checked and made ready, or its refusal.
  static Result<LocalSave> local_save(std::string_view payload_type, const json::Value& payload, bool push);
  // Keeps the item of a local save, and with push its place in the outbox,
  // and commits; its transfer id.
  Result<std::string> keep_local(LocalSave save, WriteTransaction& transaction);
  Status queue_local(const LocalSave& save);

  // In received_items.cpp.
  // Keeps one item once per transfer id; true when it was new.
  Result<bool> keep_item(std::string_view transfer_id, std::string_view payload_type, std::string_view source,
                         std::string_view created_at, std::string_view payload_json,
                         const std::optional<std::string>& content_hash);

  Connection connection_;
};

}  // namespace zunda
