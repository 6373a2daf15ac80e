// The reconnect server: paired phones come back on port 47821 (or the next free
// one up to 47830). The handle shares a status record and a stop flag with the
// server's threads; dropping it raises the flag and the threads end on their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace zunda {

struct SyncServerStatus {
  std::uint16_t port = 0;
  bool connected = false;
  std::optional<std::string> last_sync_at;
  std::optional<std::string> last_error;
  std::uint64_t received = 0;
  std::uint64_t sent = 0;
};

struct SyncServerShared {
  std::atomic<bool> stop{false};
  std::mutex mutex;
  SyncServerStatus status;
};

class SyncServerHandle {
 public:
  explicit SyncServerHandle(std::shared_ptr<SyncServerShared> shared) : shared_(std::move(shared)) {}
  SyncServerHandle(SyncServerHandle&&) noexcept = default;
  SyncServerHandle& operator=(SyncServerHandle&& other) noexcept {
    if (this != &other) {
      stop();
      shared_ = std::move(other.shared_);
    }
    return *this;
  }
  ~SyncServerHandle() { stop(); }

  const std::shared_ptr<SyncServerShared>& shared() const { return shared_; }

 private:
  void stop() {
    if (shared_) shared_->stop.store(true);
  }
  std::shared_ptr<SyncServerShared> shared_;
};

}  // namespace zunda
