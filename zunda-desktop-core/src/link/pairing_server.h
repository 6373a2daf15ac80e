// Pairing sessions: one phone pairs through the QR payload on a port of its own.
// A session is one-shot: one listener, one thread, at most one accepted
// connection. The handle shares a status record and a cancel flag with the
// session's thread; dropping the handle raises the flag and the thread ends on
// its own (it is never joined).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/poison_lock.h"
#include "base/result.h"
#include "link/handshake_limits.h"
#include "link/line_reader.h"
#include "platform/socket.h"

namespace zunda {

inline constexpr std::chrono::seconds PAIRING_TTL_SECS{600};
inline constexpr const char* kNewPhoneName = "Teléfono";

struct PairingStatus {
  std::string phase;  // waiting, connected, done, expired, closed, error
  std::uint64_t received = 0;
  std::uint64_t sent = 0;
  std::optional<std::string> error;  // only with phase "error"
};

struct PairingShared {
  std::atomic<bool> cancel{false};
  PoisonLock<PairingStatus> status;
  // A second handle on the phone's connection while one is open (guarded by
  // connection_mutex), so that a cancel ends the thread's read or write at once.
  // A cancel must reach it even when the status is poisoned, so it has a lock
  // of its own.
  std::mutex connection_mutex;
  platform::Stream connection;
};

// Raises the cancel flag and shuts the phone's connection down, if one is open.
void cancel_pairing(PairingShared& shared);

class PairingHandle {
 public:
  PairingHandle(std::string qr, std::shared_ptr<PairingShared> shared)
      : qr_(std::move(qr)), shared_(std::move(shared)) {}
  PairingHandle(PairingHandle&&) noexcept = default;
  PairingHandle& operator=(PairingHandle&& other) noexcept {
    if (this != &other) {
      cancel();
      qr_ = std::move(other.qr_);
      shared_ = std::move(other.shared_);
    }
    return *this;
  }
  ~PairingHandle() { cancel(); }

  // The PairingQr JSON text.
  const std::string& qr() const { return qr_; }
  const std::shared_ptr<PairingShared>& shared() const { return shared_; }

 private:
  void cancel() {
    if (shared_) cancel_pairing(*shared_);
  }
  std::string qr_;
  std::shared_ptr<PairingShared> shared_;
};

// The time limits of a pairing; tests pass short ones.
struct PairingTimings {
  std::chrono::milliseconds ttl = PAIRING_TTL_SECS;  // expiresAt and the wait for a phone
  std::chrono::milliseconds accept_poll{100};
  std::chrono::milliseconds read_timeout = HANDSHAKE_READ_TIMEOUT;  // only re-checks the cancel flag
  // The phone's HELLO must be whole this long after its connect.
  std::chrono::milliseconds hello_deadline = HELLO_DEADLINE;
};

class PairingServer {
 public:
  // Listens on (host, port) (port 0: the system chooses), opens the store and
  // starts the pairing thread. The resume port goes to the phone in the first
  // ACK (0 when no reconnect server runs). Fails with the socket's or the
  // store's text, leaving nothing behind.
  static Result<PairingHandle> start(std::string host, std::uint16_t port, std::filesystem::path database,
                                     std::uint16_t resume_port, PairingTimings timings = {});
  // Never fails: a poisoned status gives phase "error", "estado bloqueado", 0, 0.
  static PairingStatus status(const PairingHandle& handle);
  static void cancel(const PairingHandle& handle);
};

}  // namespace zunda
