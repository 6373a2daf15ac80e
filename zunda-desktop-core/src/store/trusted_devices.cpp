// Trusted phones: the devices that paired with this desktop and may reconnect.
// A resume key is sealed before it is written and opened when it is read.
#include <sodium.h>

#include "base/base64.h"
#include "platform/sealing.h"
#include "store/clock.h"
#include "store/store.h"

namespace zunda {
namespace {

// The base64 here is a text wrapper for sealed bytes, which are binary, while the column they go
// into holds text.
std::string to_base64(const std::vector<std::uint8_t>& bytes) { return encode_b64(bytes.data(), bytes.size()); }

std::optional<std::vector<std::uint8_t>> from_base64(std::string_view text) {
  Result<std::string> bytes = decode_b64(text);
  if (!bytes) return std::nullopt;
  std::vector<std::uint8_t> out(bytes->begin(), bytes->end());
  // The decoded string may hold a raw key from before sealing, so it is zeroed after the copy into
  // out and before it is freed.
  sodium_memzero(bytes->data(), bytes->size());
  return out;
}

// A 32-byte value predates sealing; it is read as it is. Anything that does
// not open comes back unchanged, and the resume handshake then refuses it.
std::string open_resume_key(const std::filesystem::path& folder, std::string stored) {
  std::optional<std::vector<std::uint8_t>> sealed = from_base64(stored);
  // The decoded length tells the two forms apart: a bare key of 32 bytes is 44 characters of
  // padded base64, and that text is returned without asking the keyring.
  if (!sealed || sealed->size() == 32) return stored;
  Result<std::vector<std::uint8_t>> plain = platform::unseal_for_user(folder, *sealed);
  if (!plain) return stored;
  // What was sealed is the base64 text of the key, as add_trusted_device() received it, so both
  // forms leave here as the same kind of text.
  std::string text(plain->begin(), plain->end());
  sodium_memzero(plain->data(), plain->size());
  return text;
}

// The column numbers follow the SELECT in trusted_devices(): id, name, created_at, last_sync_at.
// Reordering that query alone would swap fields silently, as all four are read as text. Only
// last_sync_at may be NULL, as it is from pairing until the first sync.
Result<TrustedDevice> map_trusted_device_row(const Statement& row) {
  TrustedDevice device;
  Result<std::string> id = row.required_text(0);
  if (!id) return std::move(id).take_error();
  Result<std::string> name = row.required_text(1);
  if (!name) return std::move(name).take_error();
  Result<std::string> created = row.required_text(2);
  if (!created) return std::move(created).take_error();
  Result<std::optional<std::string>> synced = row.optional_text(3);
  if (!synced) return std::move(synced).take_error();
  return TrustedDevice{std::move(id).value(), std::move(name).value(), std::move(created).value(),
                       std::move(synced).value()};
}

}  // namespace

// A stored row that conflicts with the new one is replaced whole: key and name are new, created_at
// starts over and last_sync_at goes back to NULL.
Status Store::add_trusted_device(std::string_view device_id, std::string_view resume_key_b64, std::string_view name) {
  const std::string stamp = clock_stamp();
  // Sealing comes before the statement is prepared, so a failure here returns with the old row
  // still in place.
  Result<std::vector<std::uint8_t>> sealed = platform::seal_for_user(
      folder(), std::span(reinterpret_cast<const std::uint8_t*>(resume_key_b64.data()), resume_key_b64.size()));
  if (!sealed) return std::move(sealed).take_error();
  Result<Statement> insert = Statement::prepare(
      connection_,
      "INSERT OR REPLACE INTO trusted_devices(device_id,resume_key_b64,name,created_at,last_sync_at) "
      "VALUES(?1,?2,?3,?4,NULL)");
  if (!insert) return std::move(insert).take_error();
  insert->bind_text(1, device_id);
  insert->bind_text(2, to_base64(*sealed));
  insert->bind_text(3, name);
  insert->bind_text(4, stamp);
  Result<std::int64_t> done = insert->execute();
  if (!done) return std::move(done).take_error();
  return ok_status();
}

// An error means the lookup failed; an unknown device is a success with an empty optional.
Result<std::optional<std::string>> Store::resume_key(std::string_view device_id) {
  std::string stored;
  {
    Result<Statement> query =
        Statement::prepare(connection_, "SELECT resume_key_b64 FROM trusted_devices WHERE device_id=?1");
    if (!query) return std::move(query).take_error();
    query->bind_text(1, device_id);
    Result<bool> row = query->step();
    if (!row) return std::move(row).take_error();
    if (!*row) return std::optional<std::string>();
    Result<std::string> text = query->required_text(0);
    if (!text) return std::move(text).take_error();
    stored = std::move(text).value();
  }
  // Opened only once the statement is gone: its read lock would hold every
  // writer of the file for as long as the keyring takes to answer.
  return std::optional<std::string>(open_resume_key(folder(), std::move(stored)));
}

Status Store::mark_device_synced(std::string_view device_id) {
  const std::string stamp = clock_stamp();
  Result<Statement> update = Statement::prepare(connection_, "UPDATE trusted_devices SET last_sync_at=?2 WHERE device_id=?1");
  if (!update) return std::move(update).take_error();
  update->bind_text(1, device_id);
  update->bind_text(2, stamp);
  // The row count is dropped: an id with no row updates nothing and still returns ok.
  Result<std::int64_t> done = update->execute();
  if (!done) return std::move(done).take_error();
  return ok_status();
}

Result<std::vector<TrustedDevice>> Store::trusted_devices() {
  Result<Statement> query = Statement::prepare(
      connection_, "SELECT device_id,name,created_at,last_sync_at FROM trusted_devices ORDER BY created_at DESC");
  if (!query) return std::move(query).take_error();
  return collect_rows<TrustedDevice>(*query, map_trusted_device_row);
}

// Without an id every trusted device is removed. An empty id is still an id and only matches a row
// whose device_id is empty. The result is the number of rows deleted, 0 for an unknown id.
Result<std::uint64_t> Store::forget_devices(std::optional<std::string_view> device_id) {
  Result<Statement> remove = Statement::prepare(
      connection_, device_id ? "DELETE FROM trusted_devices WHERE device_id=?1" : "DELETE FROM trusted_devices");
  if (!remove) return std::move(remove).take_error();
  if (device_id) remove->bind_text(1, *device_id);
  Result<std::int64_t> deleted = remove->execute();
  if (!deleted) return std::move(deleted).take_error();
  return static_cast<std::uint64_t>(*deleted);
}

}  // namespace zunda
