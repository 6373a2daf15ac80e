// The resume handshake: a phone paired earlier proves it holds its resume key,
// the desktop refuses replays, both sides derive fresh session keys, and the
// encrypted session runs on the same connection. Refusals go to the phone as a
// plain RESUME_REJECT line with one of four reasons and count as no error.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>

#include "base/poison_lock.h"
#include "base/result.h"
#include "link/line_reader.h"
#include "link/sync_server.h"
#include "platform/socket.h"

namespace zunda {

inline constexpr std::size_t SEEN_NONCE_LIMIT = 2048;
inline constexpr std::size_t RESUME_FIELD_LIMIT = 64;  // bytes of deviceId and of nonceB64

// The replay guard of one server run: "{deviceId}|{nonceB64}" of every hello
// whose proof was valid. Memory only; emptied before an insert once it holds
// more than SEEN_NONCE_LIMIT keys.
using SeenNonces = PoisonLock<std::unordered_set<std::string>>;

// Checks, empties and inserts as one step under the set's lock. True when the
// key was new (and is now recorded), false when it was seen; "estado bloqueado"
// once the set is poisoned.
Result<bool> remember_nonce(SeenNonces& seen, std::string_view device_id, std::string_view nonce_b64);

// What the server's doorkeeper learns of one connection as it goes, and where
// it may say no. Until its proof is accepted a connection may be closed to
// make room for another; so may a proven session until its phone opens a
// frame, and it is closed when no frame opens in time. A closed connection
// ends quietly and counts as nothing. This base lets every connection through.
class ConnectionGate {
 public:
  virtual ~ConnectionGate() = default;
  // The connection's own thread runs; it counts until that thread is gone.
  virtual void on_own_thread() {}
  // The hello line has been read, or the read gave up; false when the
  // connection was closed meanwhile.
  virtual bool hello_read() { return true; }
  // The proof is valid and the nonce new: true when a session may take its place.
  virtual bool proven() { return true; }
  // The hello was refused; waits out the pause before the close.
  virtual void refused(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }
  // A frame of the phone opened under the session keys.
  virtual void opened() {}
  // The server closed the connection.
  virtual bool closed() { return false; }
};

struct ResumeContext {
  std::filesystem::path database;
  const std::atomic<bool>& stop;
  SyncServerShared& server;
  SeenNonces& seen;
  std::chrono::milliseconds read_timeout = HANDSHAKE_READ_TIMEOUT;
  std::chrono::milliseconds reject_pause{400};
  ConnectionGate* gate = nullptr;  // none: every connection goes through
  // The idle bound of SyncServerLimits; none: a session may wait for ever.
  std::optional<std::chrono::milliseconds> session_idle = std::nullopt;
  // Set on the connection before anything is read; none: the system's default.
  std::optional<platform::KeepAlive> keep_alive = std::nullopt;
};

// True: a session ran and the device was stamped; false: no session (the peer
// left before its hello, or the hello was refused); otherwise the error text.
// Takes the socket over and closes it.
Result<bool> handle_resume(platform::Stream socket, const ResumeContext& context);

// Writes one RESUME_REJECT line (a write error is ignored), then waits out the
// pause through the gate.
void send_resume_reject(platform::Stream& writer, std::string_view reason, std::chrono::milliseconds pause,
                        ConnectionGate& gate);

}  // namespace zunda
