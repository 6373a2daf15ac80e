// The reconnect server's doorkeeper: it knows every connection of one server
// run, the address it came from and where it stands, and closes the ones that
// must give way. A connection is unproven until its resume proof is accepted,
// and silent from then until a frame of the phone opens under the session keys.
// The bounds it keeps, who gives way at each and the cap on connection threads
// are written with SyncServerLimits (sync_server.h). Closing shuts the socket
// down, which ends whatever read or write the connection's own thread is in;
// that connection counts as nothing.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "link/resume_handshake.h"
#include "link/sync_server.h"
#include "platform/socket.h"

namespace zunda {

class Doorkeeper {
 public:
  explicit Doorkeeper(const SyncServerLimits& limits);

  // Lets a new connection from `peer` (its address) in as unproven, closing
  // one unproven connection when they are past their bound. `watch` is a
  // second handle on its socket. The gate follows the connection through its
  // handshake; its thread drops it last, which lets the connection out and
  // counts the thread out.
  std::unique_ptr<ConnectionGate> enter(platform::Stream watch, std::string peer);

  // True once fewer connection threads run than the cap; false when
  // `at_most` passed first. Until then the accept thread takes no new
  // connection: it waits in the system's queue, not on a thread of ours.
  bool wait_for_room(std::chrono::milliseconds at_most);

  // Closes the hellos and silent sessions past their time.
  void close_late(std::chrono::steady_clock::time_point now);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace zunda
