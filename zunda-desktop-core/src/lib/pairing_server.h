// Pairing sessions: one phone pairs through the QR payload on a port of its own.
// The handle shares a status record and a cancel flag with the session's thread;
// dropping the handle raises the flag and the thread ends on its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace zunda {

struct PairingStatus {
  std::string phase;  // waiting, connected, done, expired, closed, error
  std::uint64_t received = 0;
  std::uint64_t sent = 0;
  std::optional<std::string> error;
};

struct PairingShared {
  std::atomic<bool> cancel{false};
  std::mutex mutex;
  PairingStatus status;
};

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

  const std::string& qr() const { return qr_; }
  const std::shared_ptr<PairingShared>& shared() const { return shared_; }

 private:
  void cancel() {
    if (shared_) shared_->cancel.store(true);
  }
  std::string qr_;
  std::shared_ptr<PairingShared> shared_;
};

}  // namespace zunda
