// The two managed states: the pairing session and the reconnect server, each
// behind a lock that remembers a failed holder. A command takes one, never both,
// and lets it go before it opens the database.
#pragma once

#include <optional>

#include "link/pairing_server.h"
#include "link/sync_server.h"
#include "base/poison_lock.h"

namespace zunda {

struct AppState {
  PoisonLock<std::optional<PairingHandle>> pairing;
};

struct SyncState {
  PoisonLock<std::optional<SyncServerHandle>> server;
};

}  // namespace zunda
