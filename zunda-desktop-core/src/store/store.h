// The local store: one open SQLite connection on the database file, brought
// to schema version 3 when it opens. A Store belongs to one operation (a
// command, a pairing session, one phone connection) and to one thread at a
// time; dropping it closes the connection. Every operation prepares its own
// statement and finalizes it before it returns.
#pragma once

#include <cstdint>
#include <filesystem>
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
  // Creates missing parent folders, opens (and creates) the file and runs the
  // schema script. Fails with the file system's or the database's own text.
  static Result<Store> open(const std::filesystem::path& path);

  Store(Store&&) noexcept = default;
  Store& operator=(Store&&) noexcept = default;

  // Trusted phones. The resume key goes in and comes out as Base64 text and
  // is sealed for the current user at rest.
  Status add_trusted_device(std::string_view device_id, std::string_view resume_key_b64, std::string_view name);
  Result<std::optional<std::string>> resume_key(std::string_view device_id);
  Status mark_device_synced(std::string_view device_id);
  Result<std::vector<TrustedDevice>> trusted_devices();
  Result<std::uint64_t> forget_devices(std::optional<std::string_view> device_id);

  // Envelopes and received items.
  Result<Receipt> receive_envelope(std::string_view bytes);
  Result<std::vector<ReceivedItem>> list_received(std::uint32_t limit);
  Result<std::int64_t> count_received();

  // Local items and the outbox.
  Result<std::string> save_item(std::string_view payload_type, const json::Value& payload, bool push);
  Result<std::int64_t> count_pending();
  Result<std::vector<json::Value>> pending_envelopes();
  Result<std::uint64_t> mark_delivered(std::span<const std::string> transfer_ids);

  // Tax history.
  Result<std::vector<TaxHistoryRow>> list_tax_history(std::uint32_t limit);
  Result<bool> save_tax_snapshot(const TaxHistoryRow& row);
  Result<bool> delete_tax_snapshot(std::string_view id);

  // The connection, for the few checks that need the raw file (tests, tools).
  const Connection& connection() const { return connection_; }

 private:
  explicit Store(Connection connection) : connection_(std::move(connection)) {}
  static Result<Store> migrate(Connection connection);
  // Keeps one item once per transfer id; true when it was new.
  Result<bool> keep_item(std::string_view transfer_id, std::string_view payload_type, std::string_view source,
                         std::string_view created_at, std::string_view payload_json,
                         const std::optional<std::string>& content_hash);
  std::filesystem::path folder() const;

  Connection connection_;
};

}  // namespace zunda
