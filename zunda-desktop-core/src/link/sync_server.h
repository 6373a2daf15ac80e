// The reconnect server: paired phones come back on port 47821 (or the next free
// one up to 47830) on all interfaces. One accept thread polls the listener and
// gives each connection a thread of its own, which runs the resume handshake and
// the session. The handle shares a status record and a stop flag with the
// server's threads; dropping it raises the flag and the threads end on their own.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/poison_lock.h"
#include "base/result.h"
#include "link/handshake_limits.h"
#include "link/line_reader.h"
#include "link/session.h"
#include "platform/socket.h"

namespace zunda {

inline constexpr std::uint16_t SYNC_BASE_PORT = 47821;
inline constexpr std::uint16_t SYNC_PORT_COUNT = 10;

struct SyncServerStatus {
  std::uint16_t port = 0;
  bool connected = false;
  std::optional<std::string> last_sync_at;
  std::optional<std::string> last_error;
  std::uint64_t received = 0;
  std::uint64_t sent = 0;
};

// Time limits and bounds of the server, and their rules: this is the one place
// they are written, and the doorkeeper, the session and the tests follow it.
// Tests pass short times.
struct SyncServerLimits {
  std::chrono::milliseconds idle_poll{100};
  std::chrono::milliseconds error_backoff{500};
  std::chrono::milliseconds read_timeout = HANDSHAKE_READ_TIMEOUT;  // only re-checks the stop flag
  std::chrono::milliseconds reject_pause{400};
  // A connection that has not sent its whole hello by then is closed.
  std::chrono::milliseconds hello_deadline = HELLO_DEADLINE;
  // A resumed session whose phone sends no frame that opens under the session
  // keys by then is closed and counts as nothing. The phone sends its first
  // frame as soon as it has read the ACK, one round trip after RESUME_ACCEPT:
  // a few milliseconds on a LAN, and under two seconds even when a poor Wi-Fi
  // link loses a segment three times over (TCP sends it again after 0.2, 0.4
  // and 0.8 s). Five seconds leave a slow phone that and more, while a
  // replayed hello holds its place and thread no longer than that.
  std::chrono::milliseconds first_frame_deadline{5000};
  // Connections whose proof has not been accepted yet (waiting for, checking
  // or refused their hello); one more closes one of them to make room: a
  // refused one first, else one not yet answered, either from the address
  // that holds the most unproven connections, the one there that came first.
  // So a flood from other hosts pushes out its own connections, not a phone's
  // hello.
  std::size_t max_unproven = 32;
  // Sessions served at once. A phone that proves itself beyond them takes the
  // place of a session whose phone has not opened a frame yet, from the
  // address that holds the most such sessions, the oldest there; when every
  // session has opened a frame, the newcomer is closed, nothing recorded.
  // A session that has spoken is never closed to make room.
  std::size_t max_sessions = 64;
  // The idle bound, this build's own hardening beyond what the protocol asks:
  // a session that has spoken is closed as if its phone had closed it (what
  // was acknowledged stays stored, the device is stamped as synced) once its
  // phone has, for this long, neither sent a whole frame nor taken a byte of
  // the desktop's reply. What is kept, exactly: a reply is written for as
  // long as the phone's system takes some of its bytes within every bound,
  // however long the whole reply lasts; the wait for the next frame starts
  // once the phone's system has taken (acknowledged) the whole reply, and the
  // phone then has the bound to read what its system holds and send its next
  // frame. What the phone's own reader does is not seen from here: its system
  // takes bytes only once the reader has made it room for about a segment, so
  // a phone that reads 1 KB every 30 s is cut after about 91 s, and one whose
  // system holds more of the reply than it reads in the bound is cut while it
  // still reads. Without it, a phone that left the
  // Wi-Fi mid-sync, was cut off by someone on the LAN, or froze mid-PULL with
  // its system still announcing a shut window, holds its place for ever (or
  // for the system's retransmission limit, a quarter of an hour), and 64 of
  // them shut the phone out until a restart. 90 s is more than four times the
  // 20 s between the frames of a slow phone, and still gives 64 stale
  // sessions their places back well within three minutes.
  std::chrono::milliseconds session_idle{90000};
  // Also this build's own: TCP keep-alive on every accepted connection, so
  // that the system notices a peer that vanished while nothing is in flight.
  // After 30 s without traffic it probes every 10 s and gives up after 3
  // unanswered probes, 60 s in all, so that a phone that is gone ends its
  // session with the system's text before the idle bound would count it as a
  // finished sync, and a phone whose stack came back answers the first probe
  // with a reset.
  platform::KeepAlive keep_alive{std::chrono::seconds{30}, std::chrono::seconds{10}, 3};
  // Replies to PULL made at once (ReplyTurns): the others wait for a turn.
  // Making one takes a few milliseconds of work and no wait on the phone, so
  // a turn comes soon, while what stands beside the lines being made stays
  // within four replies' pieces, however many sessions PULL together.
  std::size_t pulls_made_at_once = 4;
  // Connection threads run, closed or not, at most max_sessions + 2 *
  // max_unproven at once (the second max_unproven for closed ones still
  // finishing what they began, such as opening the store). A thread counts
  // until it is gone: its gate is the last thing of the connection it lets
  // go of, and from then until the system has taken back all it held (its
  // stack among it) it counts as leaving. Beyond that a new connection waits
  // in the system's queue until one ends.
  std::size_t connection_thread_cap() const { return max_sessions + 2 * std::max<std::size_t>(max_unproven, 1); }
};

struct SyncServerShared {
  explicit SyncServerShared(std::size_t pulls_made_at_once = SyncServerLimits{}.pulls_made_at_once)
      : pull_turns(pulls_made_at_once) {}
  std::atomic<bool> stop{false};
  PoisonLock<SyncServerStatus> status;
  ReplyTurns pull_turns;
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
  // SyncServer::stop: raises the flag and waits for nothing.
  void stop() {
    if (shared_) shared_->stop.store(true);
  }
  std::shared_ptr<SyncServerShared> shared_;
};

class SyncServer {
 public:
  // Binds the first free port from start_port up to, not including,
  // start_port + 10 (saturating at 65535, which is never tried; start_port 0:
  // one port the system chooses), checks the store once and starts the accept
  // thread.
  static Result<SyncServerHandle> start(std::filesystem::path database, std::string_view host,
                                        std::uint16_t start_port, SyncServerLimits limits = {});
  // Never fails: a poisoned status gives port 0 and lastError "estado bloqueado".
  static SyncServerStatus status(const SyncServerHandle& handle);
  static std::uint16_t port(const SyncServerHandle& handle);
};

}  // namespace zunda
