// Envelopes and received items: every record, from the phone or made here,
// is checked as an Envelope and kept once per transfer id.
#include "store/clock.h"
#include "store/envelope.h"
#include "store/store.h"

namespace zunda {
namespace {

// Column i goes into fields[i], so this list must keep the order of the SELECT in list_received.
// All six are strings, so a swapped pair would fill the wrong members without any error.
Result<ReceivedItem> map_received_item_row(const Statement& row) {
  ReceivedItem item;
  std::string* fields[] = {&item.transfer_id, &item.payload_type, &item.source_device_id,
                           &item.created_at,  &item.received_at,  &item.payload_json};
  for (int i = 0; i < 6; ++i) {
    Result<std::string> text = row.required_text(i);
    if (!text) return std::move(text).take_error();
    *fields[i] = std::move(text).value();
  }
  return item;
}

// Tests for an object first, which makes the later envelope.object() calls in receive_envelope
// valid. JSON that parses but is no object, such as [], is therefore refused as an unsupported
// version, and so is the string "1".
bool is_protocol_version_1(const json::Value& envelope) {
  if (!envelope.is_object()) return false;
  const json::Value* version = envelope.object().find("protocolVersion");
  return version != nullptr && version->is_integer() && version->as_i64() == 1;
}

}  // namespace

Result<std::string> json_str_field(const json::Value& value, std::string_view key) {
  const json::Value* member = value.is_object() ? value.object().find(key) : nullptr;
  if (member == nullptr || !member->is_string() || member->string().empty()) return fail("falta " + std::string(key));
  return member->string();
}

// Every check comes before the single insert, so a refused envelope leaves no row. The order of
// the checks decides which error is reported when several things are wrong.
Result<Receipt> Store::receive_envelope(std::string_view bytes) {
  Result<json::Value> parsed = json::parse(bytes);
  if (!parsed) return fail("sobre inválido");
  const json::Value& envelope = *parsed;
  if (!is_protocol_version_1(envelope)) return fail("protocolVersion no soportado");
  Result<std::string> transfer_id = json_str_field(envelope, "transferId");
  if (!transfer_id) return std::move(transfer_id).take_error();
  Result<std::string> source = json_str_field(envelope, "sourceDeviceId");
  if (!source) return std::move(source).take_error();
  Result<std::string> created = json_str_field(envelope, "createdAt");
  if (!created) return std::move(created).take_error();
  Result<std::string> type = json_str_field(envelope, "payloadType");
  if (!type) return std::move(type).take_error();
  if (find_payload_type(*type) == nullptr) return fail("payloadType no soportado");
  const json::Value* payload = envelope.object().find("payload");
  if (payload == nullptr || !payload->is_object()) return fail("falta payload");
  // The hash is optional: a missing one, or one that is not a string, counts as none and does not
  // refuse the envelope.
  std::optional<std::string> content_hash;
  if (const json::Value* hash = envelope.object().find("contentHash"); hash != nullptr && hash->is_string())
    content_hash = hash->string();

  // The payload is written anew from its parsed form, so the stored text can differ from the
  // received bytes in spacing.
  Result<bool> kept = keep_item(*transfer_id, *type, *source, *created, json::write(*payload), content_hash);
  if (!kept) return std::move(kept).take_error();
  // The id is moved out only here, after keep_item has read it through a view. The flag is false
  // when the transfer id was already kept, which still counts as success.
  return Receipt{std::move(transfer_id).value(), *kept};
}

// Shared by phone envelopes and local saves; keep_local calls it inside its own transaction, so
// nothing is committed here explicitly.
Result<bool> Store::keep_item(std::string_view transfer_id, std::string_view payload_type, std::string_view source,
                              std::string_view created_at, std::string_view payload_json,
                              const std::optional<std::string>& content_hash) {
  const std::string received_at = clock_stamp();
  // The values have no column names, so they must follow the column order of received_items in the
  // schema script.
  Result<Statement> insert = Statement::prepare(connection_, "INSERT OR IGNORE INTO received_items VALUES(?1,?2,?3,?4,?5,?6,?7)");
  if (!insert) return std::move(insert).take_error();
  insert->bind_text(1, transfer_id);
  insert->bind_text(2, payload_type);
  insert->bind_text(3, source);
  insert->bind_text(4, created_at);
  insert->bind_text(5, received_at);
  insert->bind_text(6, payload_json);
  insert->bind_text(7, content_hash);
  Result<std::int64_t> changed = insert->execute();
  if (!changed) return std::move(changed).take_error();
  // One changed row means a new item; zero means the insert was ignored and the earlier row stands
  // unchanged.
  return *changed == 1;
}

// Newest first by comparing received_at as text, which works because keep_item writes it with
// clock_stamp. A limit of 0 gives an empty list.
Result<std::vector<ReceivedItem>> Store::list_received(std::uint32_t limit) {
  Result<Statement> query = Statement::prepare(
      connection_,
      "SELECT transfer_id,payload_type,source_device_id,created_at,received_at,payload_json FROM received_items "
      "ORDER BY received_at DESC LIMIT ?1");
  if (!query) return std::move(query).take_error();
  // Bound as a 64-bit value: every u32 limit stays a limit, never SQLite's "no limit".
  query->bind_integer(1, static_cast<std::int64_t>(limit));
  return collect_rows<ReceivedItem>(*query, map_received_item_row);
}

Result<std::int64_t> Store::count_received() { return query_integer(connection_, "SELECT COUNT(*) FROM received_items"); }

}  // namespace zunda
