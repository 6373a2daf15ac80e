// Phone-link commands: the handles live in AppState and SyncState; these bodies
// read their status records and hold, replace or drop the pairing handle. A body
// takes one state lock at a time and lets it go before it touches the database.
#include "app/commands.h"
#include "app/startup.h"
#include "link/pairing_server.h"
#include "link/sync_server.h"
#include "store/store.h"

namespace zunda::commands {

Result<SyncStatus> sync_status(AppHandle& app, SyncState& sync) {
  auto estado = sync.server.with([](std::optional<SyncServerHandle>& handle) -> std::optional<SyncServerStatus> {
    if (!handle) return std::nullopt;
    return SyncServer::status(*handle);
  });
  if (!estado) return std::move(estado).take_error();

  auto path = database_path(app.context);
  if (!path) return std::move(path).take_error();
  auto exists = database_exists(*path);
  if (!exists) return std::move(exists).take_error();
  std::vector<TrustedDevice> telefonos;
  if (*exists) {
    auto store = Store::open(*path);
    if (!store) return std::move(store).take_error();
    auto listed = store->trusted_devices();
    if (!listed) return std::move(listed).take_error();
    telefonos = std::move(*listed);
  }
  return SyncStatus{std::move(*estado), std::move(telefonos)};
}

Result<std::string> start_pairing(std::string_view host, AppHandle& app, AppState& state, SyncState& sync) {
  auto resume_port = sync.server.with([](std::optional<SyncServerHandle>& handle) -> std::uint16_t {
    return handle ? SyncServer::port(*handle) : 0;
  });
  if (!resume_port) return std::move(resume_port).take_error();

  auto path = database_path(app.context);
  if (!path) return std::move(path).take_error();
  auto started = PairingServer::start(std::string(host), 0, std::move(*path), *resume_port);
  if (!started) return std::move(started).take_error();
  std::string payload = started->qr();

  // On a poisoned state the new handle is dropped here, which closes its session.
  auto held = state.pairing.with([&](std::optional<PairingHandle>& handle) { handle = std::move(*started); });
  if (!held) return std::move(held).take_error();
  return payload;
}

Result<std::optional<PairingStatus>> pairing_status(AppState& state) {
  return state.pairing.with([](std::optional<PairingHandle>& handle) -> std::optional<PairingStatus> {
    if (!handle) return std::nullopt;
    return PairingServer::status(*handle);
  });
}

Status stop_pairing(AppState& state) {
  // Dropping the handle raises the session's cancel flag; nothing waits for it.
  return state.pairing.with([](std::optional<PairingHandle>& handle) { handle.reset(); });
}

}  // namespace zunda::commands
