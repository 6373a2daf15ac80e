/*
 * Writes each reply record as one JSON object through a shared writer, in fixed key order. The
 * overloads nest: SyncStatus hands its server status and its device list to the others, and the
 * list template in the header calls back into the overload for its element type.
 */
#include "app/replies.h"

#include <array>
#include <cstdint>

namespace zunda {

void serialize(json::Writer& w, const SyncServerStatus& s) {
  w.begin_object();
  w.key("port").unsigned_integer(s.port);
  w.key("connected").boolean(s.connected);
  w.key("lastSyncAt").string_or_null(s.last_sync_at);
  w.key("lastError").string_or_null(s.last_error);
  w.key("received").unsigned_integer(s.received);
  w.key("sent").unsigned_integer(s.sent);
  w.end_object();
}

void serialize(json::Writer& w, const TrustedDevice& d) {
  w.begin_object();
  w.key("deviceId").string(d.device_id);
  w.key("name").string(d.name);
  w.key("createdAt").string(d.created_at);
  w.key("lastSyncAt").string_or_null(d.last_sync_at);
  w.end_object();
}

void serialize(json::Writer& w, const SyncStatus& s) {
  w.begin_object();
  w.key("activo").boolean(s.activo());
  // A key must be followed by exactly one value, so both branches below write one: the nested
  // object or null. activo is computed from the same optional, so the two can't disagree.
  w.key("estado");
  if (s.estado) serialize(w, *s.estado);
  else w.null();
  w.key("telefonos");
  // Goes through the list template, so having no devices gives an empty array, not null.
  serialize(w, s.telefonos);
  w.end_object();
}

void serialize(json::Writer& w, const PairingStatus& s) {
  w.begin_object();
  w.key("phase").string(s.phase);
  w.key("received").unsigned_integer(s.received);
  w.key("sent").unsigned_integer(s.sent);
  w.key("error").string_or_null(s.error);
  w.end_object();
}

void serialize(json::Writer& w, const ReceivedItem& item) {
  w.begin_object();
  w.key("transferId").string(item.transfer_id);
  w.key("payloadType").string(item.payload_type);
  w.key("sourceDeviceId").string(item.source_device_id);
  w.key("createdAt").string(item.created_at);
  w.key("receivedAt").string(item.received_at);
  // Written as a JSON string, not as a nested object: the page gets the payload's text and has to
  // parse it itself.
  w.key("payloadJson").string(item.payload_json);
  w.end_object();
}

void serialize(json::Writer& w, const LanInterface& lan) {
  w.begin_object();
  w.key("name").string(lan.name);
  w.key("host").string(lan.host);
  w.key("kind").string(lan.kind);
  w.end_object();
}

void serialize(json::Writer& w, const TaxHistoryRow& row) {
  w.begin_object();
  w.key("id").string(row.id);
  w.key("tributo").string(row.tributo);
  w.key("operationDate").string_or_null(row.operation_date);
  w.key("calculatedAt").string(row.calculated_at);
  // The member has a trailing underscore because concept is a C++20 keyword; the page sees the
  // plain key.
  w.key("concept").string(row.concept_);
  // The two amounts are written as integers, while rate goes out as a general number; each is null
  // when absent.
  w.key("baseMinor").integer_or_null(row.base_minor);
  w.key("rate").number_or_null(row.rate);
  w.key("amountMinor").integer_or_null(row.amount_minor);
  w.key("state").string(row.state);
  w.key("blocked").boolean(row.blocked);
  w.key("ruleset").string_or_null(row.ruleset);
  w.key("rulesetVersion").string_or_null(row.ruleset_version);
  w.key("profileId").string_or_null(row.profile_id);
  w.key("profileName").string_or_null(row.profile_name);
  w.key("supplierName").string_or_null(row.supplier_name);
  w.key("supplierDocument").string_or_null(row.supplier_document);
  w.key("note").string_or_null(row.note);
  // Like payloadJson, the snapshot travels as text inside a string.
  w.key("snapshotJson").string(row.snapshot_json);
  w.end_object();
}

}  // namespace zunda
