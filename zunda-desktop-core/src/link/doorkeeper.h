// The reconnect server's doorkeeper: it knows every connection of one server
// run and where it stands, and closes the ones that must give way. A connection
// is unproven until its resume proof is accepted; only unproven connections are
// closed to make room, and the hard bound applies to proven sessions. It also
// closes a hello that is overdue and a resumed session whose phone opens no
// frame in time. Closing shuts the socket down, which ends whatever read or
// write the connection's own thread is in; that connection counts as nothing.
#pragma once

#include <chrono>
#include <memory>

#include "link/resume_handshake.h"
#include "link/sync_server.h"
#include "platform/socket.h"

namespace zunda {

class Doorkeeper {
 public:
  explicit Doorkeeper(const SyncServerLimits& limits);

  // Lets a new connection in as unproven, closing another unproven one first
  // when they are at their bound (a refused one, else the one that came
  // first). `watch` is a second handle on its socket. The gate follows the
  // connection through its handshake and lets it out when dropped.
  std::unique_ptr<ConnectionGate> enter(platform::Stream watch);

  // Closes the connections past their time.
  void close_late(std::chrono::steady_clock::time_point now);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace zunda
