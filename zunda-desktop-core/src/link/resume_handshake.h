// The resume handshake: a phone paired earlier proves it holds its resume key,
// the desktop refuses replays, both sides derive fresh session keys, and the
// encrypted session runs on the same connection. Refusals go to the phone as a
// plain RESUME_REJECT line with one of four reasons and count as no error.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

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
class SeenNonces {
 public:
  // True when the key was new (and is now recorded), false when it was seen;
  // "estado bloqueado" once the set is poisoned.
  Result<bool> remember(std::string_view device_id, std::string_view nonce_b64);
  std::size_t size();
  void poison_for_test();

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  std::unordered_set<std::string> keys_;
};

struct ResumeContext {
  std::filesystem::path database;
  const std::atomic<bool>& stop;
  SyncServerShared& server;
  SeenNonces& seen;
  std::chrono::milliseconds read_timeout = HANDSHAKE_READ_TIMEOUT;
  std::chrono::milliseconds reject_pause{400};
  // Called once the hello line has been read (or the read gave up); false when
  // the server has meanwhile closed this connection, which then ends quietly.
  std::function<bool()> hello_read = [] { return true; };
};

// True: a session ran and the device was stamped; false: no session (the peer
// left before its hello, or the hello was refused); otherwise the error text.
// Takes the socket over and closes it.
Result<bool> handle_resume(platform::Stream socket, const ResumeContext& context);

// Writes one RESUME_REJECT line (a write error is ignored), then waits.
void send_resume_reject(platform::Stream& writer, std::string_view reason, std::chrono::milliseconds pause);

}  // namespace zunda
