// POSIX sockets: every descriptor is made close-on-exec, and sends never raise
// SIGPIPE, so a phone that hangs up cannot end the process.
#include "platform/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <linux/sockios.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

namespace zunda::platform {

namespace {

// Reads errno, so it must come right after the failed call, before anything else can change it.
Error last_error() { return fail(os_error_text(errno)); }

// The flag belongs to the open socket, not to the descriptor, so a handle made by try_clone
// changes mode along with this one.
Status set_nonblocking_flag(int fd, bool nonblocking) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return last_error();
  const int wanted = nonblocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  if (wanted != flags && ::fcntl(fd, F_SETFL, wanted) < 0) return last_error();
  return ok_status();
}

// Frees the whole chain from its head, so pointers into the list last only as long as its
// AddrInfoList.
struct AddrInfoFree {
  void operator()(addrinfo* info) const { ::freeaddrinfo(info); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoFree>;

// For EAI_SYSTEM the real reason is in errno; the other codes have their own texts.
Error lookup_error(int rc) {
  if (rc == EAI_SYSTEM) return last_error();
  return fail(std::string("failed to lookup address information: ") + ::gai_strerror(rc));
}

Result<AddrInfoList> resolve(std::string_view host, std::uint16_t port, bool passive) {
  // The system reads a name only up to a NUL, and would find an address that
  // the whole name does not name: such a name names none.
  if (host.find('\0') != std::string_view::npos) return lookup_error(EAI_NONAME);
  addrinfo hints{};
  // Asks for both IPv4 and IPv6 addresses; naming the stream type below keeps an address from
  // coming back once per socket type.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
  // A string_view need not end in a NUL, which getaddrinfo needs, hence the copy.
  const std::string host_text(host);
  const std::string port_text = std::to_string(port);
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(host_text.c_str(), port_text.c_str(), &hints, &found);
  if (rc != 0) return lookup_error(rc);
  return AddrInfoList(found);
}

// Takes the descriptor by reference and leaves -1, so a second close does nothing instead of
// closing a number the system has since given to something else.
void close_fd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

// A socket on the first resolved address that `use` takes (it returns false
// with errno set to refuse one); else the last error.
template <class Use>
Result<int> first_address(std::string_view host, std::uint16_t port, bool passive, Use use) {
  auto list = resolve(host, port, passive);
  if (!list) return std::move(list).take_error();
  // Returned only if the list holds no address; otherwise each refused address replaces it.
  Error last = fail("could not resolve to any addresses");
  for (addrinfo* a = list->get(); a != nullptr; a = a->ai_next) {
    // Close-on-exec is set in the creating call itself, so no child started by another thread in
    // between can inherit the socket.
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd >= 0 && use(fd, *a)) return fd;
    // Taken before close_fd, whose close could overwrite errno.
    last = last_error();
    close_fd(fd);
  }
  return last;
}

// A connection to host and port, from the local address `from` when one is
// given, with a receive buffer of that size when one is given.
Result<Stream> connect_stream(std::string_view host, std::uint16_t port, const addrinfo* from,
                              std::size_t receive_buffer = 0) {
  auto fd = first_address(host, port, false, [from, receive_buffer](int fd, const addrinfo& a) {
    // Before the connect, so that the window the client offers is that small from the start.
    if (receive_buffer > 0) {
      // The option takes an int, so a larger size is capped at INT_MAX rather than wrapping to a
      // negative number.
      const int size = static_cast<int>(std::min<std::size_t>(receive_buffer, INT_MAX));
      if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size) != 0) return false;
    }
    if (from != nullptr) {
      // An IPv4 source cannot reach an IPv6 address. Setting errno by hand makes first_address
      // record a reason and go on to the next address, which may match.
      if (a.ai_family != from->ai_family) {
        errno = EAFNOSUPPORT;
        return false;
      }
      // The port is still chosen at connect, as for any client, not at bind.
      const int on = 1;
      (void)::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
      if (::bind(fd, from->ai_addr, from->ai_addrlen) != 0) return false;
    }
    int rc;
    do rc = ::connect(fd, a.ai_addr, a.ai_addrlen);
    while (rc < 0 && errno == EINTR);
    return rc == 0;
  });
  if (!fd) return std::move(fd).take_error();
  return Stream(*fd);
}

}  // namespace

// On Linux, code 111 gives "Connection refused (os error 111)" in the default locale.
std::string os_error_text(int code) {
  char buf[256];
  // The GNU variant returns the message, in buf or a static text.
  const char* message = ::strerror_r(code, buf, sizeof buf);
  return std::string(message) + " (os error " + std::to_string(code) + ")";
}

// How often to look for progress: a thirtieth of the bound, kept between 10 ms and 1 s. A bound of
// 3000 ms gives 100 ms, 100 ms gives 10 ms, and 60000 ms gives 1000 ms.
std::chrono::milliseconds stall_look(std::chrono::milliseconds bound) {
  return std::clamp(bound / 30, std::chrono::milliseconds{10}, std::chrono::milliseconds{1000});
}

// Bytes already queued at the start count as written, so the peer taking them is progress too. The
// bound runs from now.
PeerProgress::PeerProgress(std::size_t untaken, Clock::time_point now, std::chrono::milliseconds bound)
    : untaken_before_(untaken), last_taken_(now), bound_(bound) {}

// Works out what the peer has taken in total and restarts the bound only when that passes the
// highest total so far. With 1000 bytes queued at the start and 4000 handed over, 5000 are
// written; finding 3500 untaken means 1500 were taken. The min keeps the unsigned subtraction from
// wrapping when the queue holds more than was counted here.
void PeerProgress::looked(std::size_t untaken, Clock::time_point now) {
  const std::size_t written = untaken_before_ + handed_;
  if (const std::size_t taken = written - std::min(untaken, written); taken > most_taken_) {
    most_taken_ = taken;
    last_taken_ = now;
  }
}

// Waits until the bound would run out, but no longer than stall_look. With a bound of 3000 ms,
// 2500 ms left gives 100 ms and 40 ms left gives 40 ms. Rounding up and the 1 ms floor keep a
// caller from spinning on zero waits just before the limit.
std::chrono::milliseconds PeerProgress::next_look(Clock::time_point now) const {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(last_taken_ + bound_ - now);
  return std::clamp(left, std::chrono::milliseconds{1}, stall_look(bound_));
}

// ---------------------------------------------------------------- Stream

Stream& Stream::operator=(Stream&& other) noexcept {
  // Without this check, assigning a stream to itself would close its own socket. Leaving -1 in
  // other means one owner closes the descriptor.
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void Stream::close() { close_fd(fd_); }

Result<Stream> Stream::connect(std::string_view host, std::uint16_t port) { return connect_stream(host, port, nullptr); }

Result<Stream> Stream::connect_from(std::string_view source, std::string_view host, std::uint16_t port,
                                    std::size_t receive_buffer) {
  // Port 0 leaves the local port to the system. Only the first address found serves as the source,
  // and the list must live until connect_stream returns, since it is passed as a raw pointer.
  auto local = resolve(source, 0, false);
  if (!local) return std::move(local).take_error();
  return connect_stream(host, port, local->get(), receive_buffer);
}

Result<std::pair<Stream, Stream>> Stream::pair() {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) < 0) return last_error();
  return std::pair<Stream, Stream>(Stream(fds[0]), Stream(fds[1]));
}

Status Stream::set_blocking(bool blocking) { return set_nonblocking_flag(fd_, !blocking); }

Status Stream::set_receive_timeout(std::chrono::milliseconds timeout) {
  timeval tv{};
  // Splits the time into seconds and microseconds: 2500 ms becomes 2 s and 500000 us. Zero means
  // no limit, so receive would then wait as long as it takes.
  tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) < 0) return last_error();
  return ok_status();
}

Status Stream::set_keep_alive(const KeepAlive& keep_alive) {
  const int on = 1;
  const int idle = static_cast<int>(keep_alive.idle.count());
  const int interval = static_cast<int>(keep_alive.interval.count());
  // The timings go in before keep-alive is switched on, so probing does not begin with the
  // system's defaults. The chain stops at the first failure, which leaves that call's errno for
  // last_error.
  if (::setsockopt(fd_, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) < 0 ||
      ::setsockopt(fd_, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) < 0 ||
      ::setsockopt(fd_, IPPROTO_TCP, TCP_KEEPCNT, &keep_alive.probes, sizeof keep_alive.probes) < 0 ||
      ::setsockopt(fd_, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) < 0) {
    return last_error();
  }
  return ok_status();
}

Result<std::optional<KeepAlive>> Stream::keep_alive() const {
  auto option = [this](int level, int name) -> Result<int> {
    int value = 0;
    socklen_t size = sizeof value;
    if (::getsockopt(fd_, level, name, &value, &size) < 0) return last_error();
    return value;
  };
  auto on = option(SOL_SOCKET, SO_KEEPALIVE);
  if (!on) return std::move(on).take_error();
  // An empty optional means keep-alive is off, whatever timings the socket holds.
  if (*on == 0) return std::optional<KeepAlive>();
  auto idle = option(IPPROTO_TCP, TCP_KEEPIDLE);
  if (!idle) return std::move(idle).take_error();
  auto interval = option(IPPROTO_TCP, TCP_KEEPINTVL);
  if (!interval) return std::move(interval).take_error();
  auto probes = option(IPPROTO_TCP, TCP_KEEPCNT);
  if (!probes) return std::move(probes).take_error();
  return std::optional<KeepAlive>(KeepAlive{std::chrono::seconds{*idle}, std::chrono::seconds{*interval}, *probes});
}

// Both handles refer to one socket: blocking mode, timeouts and shutdown reach both, and the
// connection stays open until both are closed.
Result<Stream> Stream::try_clone() const {
  const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return last_error();
  return Stream(fd);
}

// Gives the address without the port. A socket of another family, such as one end of pair(), gives
// an empty text rather than an error.
Result<std::string> Stream::peer_address() const {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &size) < 0) return last_error();
  char text[INET6_ADDRSTRLEN] = {};
  const void* bytes = nullptr;
  if (address.ss_family == AF_INET) bytes = &reinterpret_cast<const sockaddr_in*>(&address)->sin_addr;
  else if (address.ss_family == AF_INET6) bytes = &reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr;
  else return std::string();
  if (::inet_ntop(address.ss_family, bytes, text, sizeof text) == nullptr) return last_error();
  return std::string(text);
}

// Capacity must be above zero: a read into no space returns 0, which would pass for the end of the
// stream.
Result<Received> Stream::receive(char* buf, std::size_t capacity) {
  for (;;) {
    const ssize_t n = ::recv(fd_, buf, capacity, 0);
    if (n > 0) return Received{Received::Kind::data, static_cast<std::size_t>(n)};
    if (n == 0) return Received{Received::Kind::end, 0};
    if (errno == EINTR) continue;
    // Covers both a receive timeout that ran out and a non-blocking socket with nothing to read.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return Received{Received::Kind::timed_out, 0};
    return last_error();
  }
}

// A send may take only part: of 10000 bytes, 4096 sent leaves 5904 for the next round. After a
// failure some bytes may already be on their way, so the same text cannot simply be sent again.
Status Stream::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    if (n == 0) return fail("failed to write whole buffer");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return ok_status();
}

// The bound limits the time without progress, not the whole write, so a slow peer that keeps
// taking bytes is never cut off. Written::whole means the system has accepted every byte, not that
// the peer has them; after Written::stalled a part may have been sent.
Result<Written> Stream::write_all_bounded(std::string_view bytes, std::chrono::milliseconds stall) {
  auto untaken = untaken_bytes();
  if (!untaken) return std::move(untaken).take_error();
  PeerProgress progress(*untaken, PeerProgress::Clock::now(), stall);
  while (!bytes.empty()) {
    // Each send alone is non-blocking, so the reading handle on the same
    // socket keeps its blocking mode.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      progress.handed(static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return fail("failed to write whole buffer");
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return last_error();
    // Reached only when the socket takes no more for now; the queue is then measured to see
    // whether the peer is still taking bytes.
    untaken = untaken_bytes();
    if (!untaken) return std::move(untaken).take_error();
    const auto now = PeerProgress::Clock::now();
    // Must come before stalled(), so that bytes taken since the last look restart the bound first.
    progress.looked(*untaken, now);
    if (progress.stalled(now)) return Written::stalled;
    // Waits for room, but wakes by next_look at the latest: the peer may take a few bytes without
    // freeing enough room for poll to report it.
    pollfd watched{fd_, POLLOUT, 0};
    // An error or a hang-up shows at the next send.
    if (::poll(&watched, 1, static_cast<int>(progress.next_look(now).count())) < 0 && errno != EINTR)
      return last_error();
  }
  return Written::whole;
}

// On TCP this counts bytes the peer has not acknowledged, including those already sent, so it
// falls only as the other side takes them.
Result<std::size_t> Stream::untaken_bytes() const {
  int queued = 0;
  if (::ioctl(fd_, SIOCOUTQ, &queued) < 0) return last_error();
  return static_cast<std::size_t>(std::max(queued, 0));
}

Result<bool> Stream::wait_readable(std::chrono::milliseconds at_most) const {
  pollfd watched{fd_, POLLIN, 0};
  // Poll treats a negative wait as endless, so a time already past becomes 0, a plain check
  // without waiting.
  const int wait = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(at_most.count(), 0, INT_MAX));
  for (;;) {
    const int rc = ::poll(&watched, 1, wait);
    // True also when the peer has closed or the socket has failed; the next receive tells which.
    if (rc >= 0) return rc > 0;
    if (errno != EINTR) return last_error();
  }
}

// Acts on the connection itself, so clones are affected too, while the descriptor stays open until
// close().
Status Stream::shutdown(ShutdownHow how) {
  const int mode = how == ShutdownHow::read ? SHUT_RD : how == ShutdownHow::write ? SHUT_WR : SHUT_RDWR;
  if (::shutdown(fd_, mode) < 0) return last_error();
  return ok_status();
}

// ---------------------------------------------------------------- Listener

Listener& Listener::operator=(Listener&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void Listener::close() { close_fd(fd_); }

Result<Listener> Listener::bind(std::string_view host, std::uint16_t port) {
  auto fd = first_address(host, port, true, [](int fd, const addrinfo& a) {
    // Lets a restarted program take its port back from connections still in
    // TIME_WAIT; on Linux it never lets two listeners share a port.
    const int on = 1;
    // Stops at the first call that fails, leaving its errno for first_address to report before it
    // tries the next address.
    return ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
           ::bind(fd, a.ai_addr, a.ai_addrlen) == 0 && ::listen(fd, 128) == 0;
  });
  if (!fd) return std::move(fd).take_error();
  return Listener(*fd);
}

Status Listener::set_nonblocking(bool nonblocking) { return set_nonblocking_flag(fd_, nonblocking); }

// Tells which port the system chose when bind was given port 0. Sockets store it in network byte
// order, hence ntohs.
Result<std::uint16_t> Listener::local_port() const {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) < 0) return last_error();
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

// An empty optional means a non-blocking listener has no connection waiting, which is not an
// error.
Result<std::optional<Stream>> Listener::accept() {
  for (;;) {
    // On Linux the accepted socket does not inherit the listener's non-blocking mode, so the new
    // stream starts out blocking.
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) return std::optional<Stream>(Stream(fd));
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return std::optional<Stream>();
    return last_error();
  }
}

}  // namespace zunda::platform
