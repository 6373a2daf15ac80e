// The reconnect server's doorkeeper: it knows every connection of one server
// run, the address it came from and where it stands, and closes the ones that
// must give way. A connection is unproven until its resume proof is accepted,
// and silent from then until a frame of the phone opens under the session keys.
// At either bound the one closed comes from the address that holds the most of
// that kind, so hosts that flood or replay push out their own connections and
// not the hello or the fresh session of a phone elsewhere on the network. A
// session that has spoken is never closed to make room. It also closes a hello
// that is overdue and a silent session whose first frame is overdue. Closing
// shuts the socket down, which ends whatever read or write the connection's own
// thread is in; that connection counts as nothing. Its thread may still finish
// work it had begun (opening the store, say), so the doorkeeper also bounds
// the threads that run, closed or not.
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
  // one unproven connection when they are past their bound: a refused one
  // first, else one not yet answered; either from the address that holds the
  // most unproven connections, the one there that came first. `watch` is a
  // second handle on its socket. The gate follows the connection through its
  // handshake and lets it out when dropped.
  std::unique_ptr<ConnectionGate> enter(platform::Stream watch, std::string peer);

  // True once fewer connection threads run than the two bounds allow, with
  // as many again as the unproven bound for closed ones still ending; false
  // when `at_most` passed first. Until then the accept thread takes no new
  // connection: it waits in the system's queue, not on a thread of ours.
  bool wait_for_room(std::chrono::milliseconds at_most);

  // Closes the connections past their time.
  void close_late(std::chrono::steady_clock::time_point now);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace zunda
