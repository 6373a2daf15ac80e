// Local items and the outbox: a record made on the desktop is wrapped in an
// envelope of its own, kept beside the phone's records, and, for the agenda
// and the profiles, queued for the phone until the phone confirms it.
#include <sqlite3.h>

#include <optional>

#include "store/clock.h"
#include "store/envelope.h"
#include "store/store.h"

namespace zunda {

// What a local save keeps, worked out before the file is touched.
struct Store::LocalSave {
  std::string transfer_id;
  std::string_view payload_type;
  std::string created_at;
  std::string payload_json;
  bool push = false;
  std::string envelope_json;  // with push only: what the outbox queues
};

namespace {

// Its keys in ascending byte order, as every envelope written here has them.
std::string local_envelope(std::string_view created_at, std::string_view payload_json, std::string_view payload_type,
                           std::string_view transfer_id) {
  json::Writer envelope;
  envelope.begin_object();
  envelope.key("createdAt").string(created_at);
  envelope.key("payload").raw(payload_json);
  envelope.key("payloadType").string(payload_type);
  envelope.key("protocolVersion").integer(1);
  envelope.key("sourceDeviceId").string("desktop");
  envelope.key("transferId").string(transfer_id);
  envelope.end_object();
  return envelope.take();
}

}  // namespace

Result<Store::LocalSave> Store::local_save(std::string_view payload_type, const json::Value& payload, bool push) {
  const PayloadType* type = find_payload_type(payload_type);
  if (type == nullptr) return fail("payloadType no soportado");
  if (push && !type->may_queue) return fail("solo la agenda y los perfiles se envían al teléfono");
  if (!payload.is_object()) return fail("payload inválido");
  Result<std::string> id = json_str_field(payload, "id");
  if (!id) return fail("falta id");
  const json::Value* updated = payload.object().find("updatedAt");
  const std::string updated_at = updated != nullptr && updated->is_string() ? updated->string() : std::string();
  // The envelope adds one level to the payload's own nesting, and the phone's
  // reader must still read it whole.
  if (json::nesting(payload) + 1 > json::kMaxDepth) return fail("sobre inválido");
  // An identity, never split again: nothing in it is escaped.
  LocalSave save{"local:" + std::string(payload_type) + ":" + *id + ":" + updated_at, payload_type, clock_stamp(),
                 json::write(payload), push, {}};
  if (push) {
    save.envelope_json = local_envelope(save.created_at, save.payload_json, save.payload_type, save.transfer_id);
    // Queued, it would wait for good: no PULL_RESULT line can carry it.
    if (save.envelope_json.size() > kMaxQueuedEnvelopeBytes)
      return fail("el elemento es demasiado grande para enviarlo al teléfono");
  }
  return save;
}

Result<std::string> Store::save_item(std::string_view payload_type, const json::Value& payload, bool push) {
  Result<LocalSave> save = local_save(payload_type, payload, push);
  if (!save) return std::move(save).take_error();
  Result<WriteTransaction> transaction = WriteTransaction::begin(connection_);
  if (!transaction) return std::move(transaction).take_error();
  return keep_local(std::move(save).value(), *transaction);
}

Result<std::string> Store::save_item_at(const std::filesystem::path& path, std::string_view payload_type,
                                        const json::Value& payload, bool push) {
  Result<LocalSave> save = local_save(payload_type, payload, push);
  if (!save) return std::move(save).take_error();
  Result<Store> store = open_file(path);
  if (!store) return std::move(store).take_error();
  Result<WriteTransaction> transaction = store->begin_on_current_schema();
  if (!transaction) return std::move(transaction).take_error();
  return store->keep_local(std::move(save).value(), *transaction);
}

// One write: with push, a crash between the item and its place in the outbox
// must not leave a record that is kept but never sent.
Result<std::string> Store::keep_local(LocalSave save, WriteTransaction& transaction) {
  // Already kept under this transfer id is no failure: the first copy stays.
  Result<bool> kept =
      keep_item(save.transfer_id, save.payload_type, "desktop", save.created_at, save.payload_json, std::nullopt);
  if (!kept) return std::move(kept).take_error();
  if (save.push) {
    if (Status queued = queue_local(save); !queued) return std::move(queued).take_error();
  }
  if (Status committed = transaction.commit(); !committed) return std::move(committed).take_error();
  return std::move(save.transfer_id);
}

Status Store::queue_local(const LocalSave& save) {
  const std::string queued_at = clock_stamp();
  Result<Statement> queue = Statement::prepare(
      connection_,
      "INSERT OR REPLACE INTO outbox(transfer_id, envelope_json, created_at, delivered_at) VALUES(?1,?2,?3,NULL)");
  if (!queue) return std::move(queue).take_error();
  queue->bind_text(1, save.transfer_id);
  queue->bind_text(2, save.envelope_json);
  queue->bind_text(3, queued_at);
  Result<std::int64_t> done = queue->execute();
  if (!done) return std::move(done).take_error();
  return ok_status();
}

Result<std::int64_t> Store::count_pending() {
  return query_integer(connection_, "SELECT COUNT(*) FROM outbox WHERE delivered_at IS NULL");
}

namespace {

Result<std::vector<json::Value>> read_pending(const Connection& connection, std::size_t room) {
  Result<Statement> query =
      Statement::prepare(connection, "SELECT envelope_json FROM outbox WHERE delivered_at IS NULL ORDER BY created_at");
  if (!query) return std::move(query).take_error();
  std::vector<json::Value> envelopes;
  std::size_t used = 0;
  for (;;) {
    Result<bool> row = query->step();
    if (!row) return std::move(row).take_error();
    if (!*row) return envelopes;
    Result<std::string> text = query->required_text(0);
    if (!text) return std::move(text).take_error();
    // A row that no longer reads as JSON stays pending but is never sent.
    Result<json::Value> envelope = json::parse(*text);
    if (!envelope) continue;
    // Measured as it will be written, which need not be the row's own text.
    const std::size_t size = json::write(*envelope).size();
    // One that no fetch can carry would otherwise hold back every row behind it.
    if (size > room) continue;
    const std::size_t needed = envelopes.empty() ? size : size + 1;
    if (needed > room - used) return envelopes;  // the rest keep their turn for the next fetch
    used += needed;
    envelopes.push_back(std::move(envelope).value());
  }
}

}  // namespace

Result<std::vector<json::Value>> Store::pending_envelopes(std::size_t room) {
  auto envelopes = read_pending(connection_, room);
  // A fetch reads up to a line's worth of rows, megabytes; their pages leave
  // the connection's cache, which lives as long as the session that holds the
  // reply made of them.
  (void)sqlite3_db_release_memory(connection_.get());
  return envelopes;
}

Result<std::uint64_t> Store::mark_delivered(std::span<const std::string> transfer_ids) {
  std::uint64_t total = 0;
  for (const std::string& transfer_id : transfer_ids) {
    const std::string delivered_at = clock_stamp();
    Result<Statement> update = Statement::prepare(
        connection_, "UPDATE outbox SET delivered_at=?2 WHERE transfer_id=?1 AND delivered_at IS NULL");
    if (!update) return std::move(update).take_error();
    update->bind_text(1, transfer_id);
    update->bind_text(2, delivered_at);
    Result<std::int64_t> changed = update->execute();
    if (!changed) return std::move(changed).take_error();
    total += static_cast<std::uint64_t>(*changed);
  }
  return total;
}

}  // namespace zunda
