// Phone-link commands: the handles live in AppState and SyncState; these bodies
// read their status records and hold, replace or drop the pairing handle. A body
// takes one state lock at a time and lets it go before it touches the database.
#include <mutex>

#include "commands.h"
#include "lib.h"

namespace zunda::commands {

namespace {

constexpr const char* kPairingMissing = "el emparejamiento con el teléfono todavía no está disponible en esta versión";

SyncServerStatus copy_status(const SyncServerHandle& handle) {
  std::lock_guard<std::mutex> guard(handle.shared()->mutex);
  return handle.shared()->status;
}

PairingStatus copy_status(const PairingHandle& handle) {
  std::lock_guard<std::mutex> guard(handle.shared()->mutex);
  return handle.shared()->status;
}

}  // namespace

Result<SyncStatus> sync_status(AppHandle& app, SyncState& sync) {
  auto estado = sync.server.with([](std::optional<SyncServerHandle>& handle) -> std::optional<SyncServerStatus> {
    if (!handle) return std::nullopt;
    return copy_status(*handle);
  });
  if (!estado) return std::move(estado).take_error();
  auto path = database_path(app.context);
  if (!path) return std::move(path).take_error();
  // The paired phones come from the store; without it there are none to list.
  return SyncStatus{std::move(*estado), {}};
}

Result<std::string> start_pairing(std::string_view host, AppHandle& app, AppState& state, SyncState& sync) {
  (void)host;
  (void)state;
  auto resume_port = sync.server.with([](std::optional<SyncServerHandle>& handle) -> std::uint16_t {
    return handle ? copy_status(*handle).port : 0;
  });
  if (!resume_port) return std::move(resume_port).take_error();
  auto path = database_path(app.context);
  if (!path) return std::move(path).take_error();
  return fail(kPairingMissing);
}

Result<std::optional<PairingStatus>> pairing_status(AppState& state) {
  return state.pairing.with([](std::optional<PairingHandle>& handle) -> std::optional<PairingStatus> {
    if (!handle) return std::nullopt;
    return copy_status(*handle);
  });
}

Status stop_pairing(AppState& state) {
  // Dropping the handle raises the session's cancel flag; nothing waits for it.
  return state.pairing.with([](std::optional<PairingHandle>& handle) { handle.reset(); });
}

}  // namespace zunda::commands
