// The records the commands answer with, written as compact JSON for the page.
// Keys are written in the order listed here; an absent optional value is null.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "json/json.h"
#include "link/pairing_server.h"
#include "link/sync_server.h"
#include "store/records.h"

namespace zunda {

// One private IPv4 address of this machine (kind is always "ipv4-private").
struct LanInterface {
  std::string name;
  std::string host;
  std::string kind = "ipv4-private";
};

// The answer of sync_status: activo exactly when a server status is held.
struct SyncStatus {
  std::optional<SyncServerStatus> estado;
  std::vector<TrustedDevice> telefonos;
  bool activo() const { return estado.has_value(); }
};

void serialize(json::Writer& w, const SyncServerStatus& s);
void serialize(json::Writer& w, const TrustedDevice& d);
void serialize(json::Writer& w, const SyncStatus& s);
void serialize(json::Writer& w, const PairingStatus& s);
void serialize(json::Writer& w, const ReceivedItem& item);
void serialize(json::Writer& w, const LanInterface& lan);
void serialize(json::Writer& w, const TaxHistoryRow& row);

// A list of records as a JSON array.
template <class T>
void serialize(json::Writer& w, const std::vector<T>& list) {
  w.begin_array();
  for (const T& item : list) serialize(w, item);
  w.end_array();
}

// One record (or list of records) as JSON text.
template <class T>
std::string to_json(const T& record) {
  json::Writer w;
  serialize(w, record);
  return w.take();
}

}  // namespace zunda
