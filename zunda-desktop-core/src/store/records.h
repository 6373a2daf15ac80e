// The records the store hands back and takes in: a paired phone, a stored item
// and a saved tax calculation. The host writes them as JSON for the page; the
// store only fills them from their rows and their rows from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zunda {

// A paired phone. Its resume key is never part of the record.
struct TrustedDevice {
  std::string device_id;
  std::string name;
  std::string created_at;
  std::optional<std::string> last_sync_at;
};

// An item kept in received_items, whether a phone sent it or the desktop made it.
struct ReceivedItem {
  std::string transfer_id;
  std::string payload_type;
  std::string source_device_id;  // "desktop" for items made here
  std::string created_at;
  std::string received_at;
  std::string payload_json;  // the payload as compact JSON text
};

// One saved tax calculation, field for field the columns of tax_history.
struct TaxHistoryRow {
  std::string id;
  std::string tributo;
  std::optional<std::string> operation_date;
  std::string calculated_at;
  std::string concept_;  // "concept" is a keyword of the language
  std::optional<std::int64_t> base_minor;
  std::optional<double> rate;
  std::optional<std::int64_t> amount_minor;
  std::string state;
  bool blocked = false;
  std::optional<std::string> ruleset;
  std::optional<std::string> ruleset_version;
  std::optional<std::string> profile_id;
  std::optional<std::string> profile_name;
  std::optional<std::string> supplier_name;
  std::optional<std::string> supplier_document;
  std::optional<std::string> note;
  std::string snapshot_json;  // kept byte for byte as it arrived
};

}  // namespace zunda
