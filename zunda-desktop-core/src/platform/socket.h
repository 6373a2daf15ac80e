// TCP sockets for the phone link, behind small owners that close on drop. This
// is the only place that makes socket calls. A failure reads as the system's
// message followed by " (os error N)".
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"

namespace zunda::platform {

// "<the system's message> (os error <code>)"
std::string os_error_text(int code);

// What one receive gave: bytes, the end of the stream, or no data within the
// receive time-out (or none ready on a non-blocking stream).
struct Received {
  enum class Kind { data, end, timed_out };
  Kind kind;
  std::size_t size = 0;
};

enum class ShutdownHow { read, write, both };

// What a write bounded by its progress did: every byte was taken, or the
// system took none for the whole bound (the peer's window stayed shut, or the
// peer has gone).
enum class Written { whole, stalled };

// How often a wait bounded by what the peer takes looks at it: nothing tells
// when the peer takes bytes, so it is looked at about thirty times in a bound,
// at most every second and at least 10 ms apart.
std::chrono::milliseconds stall_look(std::chrono::milliseconds bound);

// The progress rule of a bounded write, with no socket in it. Progress is only
// what the peer takes: the bytes handed to the system less those it still holds
// untaken. What the system's own send buffer accepts is none, for the system
// grows that buffer now and then while the peer's window stays shut. Stalled
// once the peer has taken no new byte for the whole bound.
class PeerProgress {
 public:
  using Clock = std::chrono::steady_clock;
  // `untaken`: what the system held untaken before this write began.
  PeerProgress(std::size_t untaken, Clock::time_point now, std::chrono::milliseconds bound);
  // The system accepted these bytes.
  void handed(std::size_t bytes) { handed_ += bytes; }
  // The system held `untaken` bytes untaken at `now`.
  void looked(std::size_t untaken, Clock::time_point now);
  bool stalled(Clock::time_point now) const { return now >= last_taken_ + bound_; }
  // How long to wait before looking again: the look interval, or what is left
  // of the bound when that is less (never less than 1 ms before it ends).
  std::chrono::milliseconds next_look(Clock::time_point now) const;

 private:
  std::size_t untaken_before_;
  std::size_t handed_ = 0;
  std::size_t most_taken_ = 0;
  Clock::time_point last_taken_;
  std::chrono::milliseconds bound_;
};

// TCP keep-alive: after `idle` without traffic the system probes the peer every
// `interval`, and after `probes` unanswered ones a receive fails with the
// system's text, as when the connection is reset.
struct KeepAlive {
  std::chrono::seconds idle{0};
  std::chrono::seconds interval{0};
  int probes = 0;
  bool operator==(const KeepAlive&) const = default;
};

// One connected stream. Moving hands the descriptor on; the moved-from owner
// holds nothing.
class Stream {
 public:
  Stream() = default;
  explicit Stream(int fd) : fd_(fd) {}
  Stream(Stream&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Stream& operator=(Stream&& other) noexcept;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ~Stream() { close(); }

  // A TCP connection to host and port (the client side: tests and tools).
  static Result<Stream> connect(std::string_view host, std::uint16_t port);
  // The same from the local address `source` (an IP literal), so that tests
  // can play several hosts of one network on the loopback range. A
  // `receive_buffer` other than 0 makes the client's receive buffer that
  // small (the system rounds it), as on a phone that reads slowly or not at all.
  static Result<Stream> connect_from(std::string_view source, std::string_view host, std::uint16_t port,
                                     std::size_t receive_buffer = 0);
  // Two connected ends of a local stream socket.
  static Result<std::pair<Stream, Stream>> pair();

  bool valid() const { return fd_ >= 0; }

  Status set_blocking(bool blocking);
  // Zero means no time-out.
  Status set_receive_timeout(std::chrono::milliseconds timeout);
  // Turns TCP keep-alive on with these times (a TCP stream only).
  Status set_keep_alive(const KeepAlive& keep_alive);
  // The keep-alive in force, none when it is off.
  Result<std::optional<KeepAlive>> keep_alive() const;
  // A second handle on the same connection, so reading and writing have an owner each.
  Result<Stream> try_clone() const;
  // The peer's IP address as text ("192.168.1.20"), without the port; empty
  // for a local stream socket.
  Result<std::string> peer_address() const;

  // One receive into buf; an interrupted receive is repeated.
  Result<Received> receive(char* buf, std::size_t capacity);
  // Sends until every byte is taken; "failed to write whole buffer" when the
  // system takes none. Never raises SIGPIPE.
  Status write_all(std::string_view bytes);
  // The same, but waits for room only while the peer goes on taking bytes
  // (see untaken_bytes and PeerProgress): stalled once it has taken none for
  // `stall`, however long the whole write takes. The stream's blocking mode is
  // left as it is.
  Result<Written> write_all_bounded(std::string_view bytes, std::chrono::milliseconds stall);
  // Bytes written that the peer has not taken yet: on TCP those its system has
  // not acknowledged, on a local stream socket those it has not read.
  Result<std::size_t> untaken_bytes() const;
  // True when something can be read (bytes, the end of the stream or an
  // error) before `at_most` has passed.
  Result<bool> wait_readable(std::chrono::milliseconds at_most) const;
  Status shutdown(ShutdownHow how);
  void close();

 private:
  int fd_ = -1;
};

// A listening TCP socket.
class Listener {
 public:
  Listener() = default;
  Listener(Listener&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Listener& operator=(Listener&& other) noexcept;
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  ~Listener() { close(); }

  // Resolves host ("0.0.0.0", "127.0.0.1" or a name) and binds the first
  // address that takes it; port 0 lets the system choose. Fails with the last
  // error's text. The port is not shared with other listeners (no SO_REUSEPORT).
  static Result<Listener> bind(std::string_view host, std::uint16_t port);

  Status set_nonblocking(bool nonblocking);
  // The port actually bound.
  Result<std::uint16_t> local_port() const;
  // A connection, or none when nothing is pending on a non-blocking listener.
  Result<std::optional<Stream>> accept();
  void close();

 private:
  explicit Listener(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace zunda::platform
