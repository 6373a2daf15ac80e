// Local items and the outbox: a record made on the desktop is wrapped in an
// envelope of its own, kept beside the phone's records, and, for the agenda
// and the profiles, queued for the phone until the phone confirms it.
#include <optional>

#include "store/clock.h"
#include "store/envelope.h"
#include "store/store.h"

namespace zunda {
namespace {

// One write transaction, rolled back unless it is committed. Taken at once
// (IMMEDIATE), so a writer waits its turn under the busy timeout instead of
// failing halfway.
class WriteTransaction {
 public:
  static Result<WriteTransaction> begin(const Connection& connection) {
    if (Status begun = run(connection, "BEGIN IMMEDIATE"); !begun) return std::move(begun).take_error();
    return WriteTransaction(connection);
  }
  WriteTransaction(WriteTransaction&& other) noexcept : connection_(other.connection_) { other.connection_ = nullptr; }
  WriteTransaction& operator=(WriteTransaction&&) = delete;
  ~WriteTransaction() {
    if (connection_ != nullptr) (void)run(*connection_, "ROLLBACK");
  }
  Status commit() {
    const Connection* connection = connection_;
    connection_ = nullptr;
    Status done = run(*connection, "COMMIT");
    if (!done) (void)run(*connection, "ROLLBACK");
    return done;
  }

 private:
  explicit WriteTransaction(const Connection& connection) : connection_(&connection) {}
  static Status run(const Connection& connection, std::string_view sql) {
    Result<Statement> statement = Statement::prepare(connection, sql);
    if (!statement) return std::move(statement).take_error();
    Result<std::int64_t> done = statement->execute();
    if (!done) return std::move(done).take_error();
    return ok_status();
  }
  const Connection* connection_;
};

}  // namespace

Result<std::string> Store::save_item(std::string_view payload_type, const json::Value& payload, bool push) {
  const PayloadType* type = find_payload_type(payload_type);
  if (type == nullptr) return fail("payloadType no soportado");
  if (push && !type->may_queue) return fail("solo la agenda y los perfiles se envían al teléfono");
  if (!payload.is_object()) return fail("payload inválido");
  Result<std::string> id = json_str_field(payload, "id");
  if (!id) return fail("falta id");
  const json::Value* updated = payload.object().find("updatedAt");
  const std::string updated_at = updated != nullptr && updated->is_string() ? updated->string() : std::string();
  // An identity, never split again: nothing in it is escaped.
  std::string transfer_id = "local:" + std::string(payload_type) + ":" + *id + ":" + updated_at;

  // The envelope adds one level to the payload's own nesting, and the phone's
  // reader must still read it whole.
  if (json::nesting(payload) + 1 > json::kMaxDepth) return fail("sobre inválido");
  const std::string created_at = clock_stamp();
  const std::string payload_json = json::write(payload);

  // With push, the item and its place in the outbox are one write: a crash
  // between the two must not leave a record that is kept but never sent.
  std::optional<WriteTransaction> transaction;
  if (push) {
    Result<WriteTransaction> begun = WriteTransaction::begin(connection_);
    if (!begun) return std::move(begun).take_error();
    transaction.emplace(std::move(begun).value());
  }
  // Already kept under this transfer id is no failure: the first copy stays.
  Result<bool> kept = keep_item(transfer_id, payload_type, "desktop", created_at, payload_json, std::nullopt);
  if (!kept) return std::move(kept).take_error();
  if (!push) return transfer_id;

  // Its keys in ascending byte order, as every envelope written here has them.
  json::Writer envelope;
  envelope.begin_object();
  envelope.key("createdAt").string(created_at);
  envelope.key("payload").raw(payload_json);
  envelope.key("payloadType").string(payload_type);
  envelope.key("protocolVersion").integer(1);
  envelope.key("sourceDeviceId").string("desktop");
  envelope.key("transferId").string(transfer_id);
  envelope.end_object();
  const std::string envelope_json = envelope.take();

  const std::string queued_at = clock_stamp();
  Result<Statement> queue = Statement::prepare(
      connection_,
      "INSERT OR REPLACE INTO outbox(transfer_id, envelope_json, created_at, delivered_at) VALUES(?1,?2,?3,NULL)");
  if (!queue) return std::move(queue).take_error();
  queue->bind_text(1, transfer_id);
  queue->bind_text(2, envelope_json);
  queue->bind_text(3, queued_at);
  Result<std::int64_t> done = queue->execute();
  if (!done) return std::move(done).take_error();
  if (Status committed = transaction->commit(); !committed) return std::move(committed).take_error();
  return transfer_id;
}

Result<std::int64_t> Store::count_pending() {
  return query_integer(connection_, "SELECT COUNT(*) FROM outbox WHERE delivered_at IS NULL");
}

Result<std::vector<json::Value>> Store::pending_envelopes() {
  Result<Statement> query =
      Statement::prepare(connection_, "SELECT envelope_json FROM outbox WHERE delivered_at IS NULL ORDER BY created_at");
  if (!query) return std::move(query).take_error();
  std::vector<json::Value> envelopes;
  for (;;) {
    Result<bool> row = query->step();
    if (!row) return std::move(row).take_error();
    if (!*row) return envelopes;
    Result<std::string> text = query->required_text(0);
    if (!text) return std::move(text).take_error();
    // A row that no longer reads as JSON stays pending but is never sent.
    if (Result<json::Value> envelope = json::parse(*text)) envelopes.push_back(std::move(envelope).value());
  }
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
