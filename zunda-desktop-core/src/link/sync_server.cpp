// The reconnect server's start, its accept thread and its connection threads.
// The accept thread is also the doorkeeper: it closes connections that keep
// their hello back too long, and bounds how many wait and how many run, so that
// idle or endless connections cannot keep a real phone out.
#include "link/sync_server.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "link/live_status.h"
#include "link/resume_handshake.h"
#include "platform/socket.h"
#include "store/clock.h"
#include "store/store.h"

namespace zunda {

namespace {

using Clock = std::chrono::steady_clock;

// Connections that have not sent their hello yet, oldest first. Each entry
// holds a second handle on the socket, so the accept thread can shut the
// connection down while its own thread waits in a read.
class HelloWaiters {
 public:
  explicit HelloWaiters(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

  std::uint64_t enter(platform::Stream watch) {
    std::lock_guard lock(mutex_);
    if (waiting_.size() >= capacity_) close_oldest();
    waiting_.push_back(Waiter{++last_ticket_, Clock::now(), std::move(watch)});
    return last_ticket_;
  }

  // The hello has been read (or the connection ends): false when the
  // connection was shut down meanwhile.
  bool leave(std::uint64_t ticket) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiter& w) { return w.ticket == ticket; });
    if (it == waiting_.end()) return false;
    waiting_.erase(it);
    return true;
  }

  void close_waiting_since_before(Clock::time_point cutoff) {
    std::lock_guard lock(mutex_);
    while (!waiting_.empty() && waiting_.front().since < cutoff) close_oldest();
  }

 private:
  struct Waiter {
    std::uint64_t ticket;
    Clock::time_point since;
    platform::Stream watch;
  };

  void close_oldest() {
    (void)waiting_.front().watch.shutdown(platform::ShutdownHow::both);
    waiting_.pop_front();
  }

  std::mutex mutex_;
  const std::size_t capacity_;
  std::uint64_t last_ticket_ = 0;
  std::deque<Waiter> waiting_;
};

// What the accept thread and the connection threads of one server run share.
struct Doorkeeper {
  explicit Doorkeeper(std::size_t max_waiting) : waiters(max_waiting) {}
  HelloWaiters waiters;
  std::atomic<std::size_t> running{0};
};

struct ServerRun {
  std::filesystem::path database;
  std::shared_ptr<SyncServerShared> shared;
  std::shared_ptr<SeenNonces> seen;
  std::shared_ptr<Doorkeeper> door;
  SyncServerLimits limits;
};

struct ConnectionContext {
  std::filesystem::path database;
  platform::Stream socket;
  std::shared_ptr<SyncServerShared> shared;
  std::shared_ptr<SeenNonces> seen;
  std::shared_ptr<Doorkeeper> door;
  std::uint64_t ticket;
  SyncServerLimits limits;
};

void mark_connection_active(SyncServerShared& shared) {
  update_status(shared, [](SyncServerStatus& s) { s.connected = true; });
}

void record_connection_outcome(SyncServerShared& shared, const Result<bool>& outcome) {
  update_status(shared, [&](SyncServerStatus& s) {
    s.connected = false;
    if (!outcome) {
      s.last_error = outcome.error();
    } else if (*outcome) {
      s.last_sync_at = clock_stamp();
      s.last_error.reset();
    }
  });
}

void sync_connection(ConnectionContext c) {
  mark_connection_active(*c.shared);
  Doorkeeper& door = *c.door;
  const std::uint64_t ticket = c.ticket;
  Result<bool> outcome = false;
  try {
    const ResumeContext context{c.database, c.shared->stop, *c.shared, *c.seen, c.limits.read_timeout,
                                c.limits.reject_pause, [&door, ticket] { return door.waiters.leave(ticket); }};
    outcome = handle_resume(std::move(c.socket), context);
  } catch (const std::exception& e) {
    outcome = fail(e.what());
  }
  door.waiters.leave(ticket);
  record_connection_outcome(*c.shared, outcome);
  door.running.fetch_sub(1);
}

// Gives an accepted connection its thread, or closes it at once when the
// server already serves as many as it may.
void admit(platform::Stream socket, const ServerRun& run) {
  if (run.door->running.load() >= run.limits.max_connections) return;
  auto watch = socket.try_clone();
  if (!watch) return;
  const std::uint64_t ticket = run.door->waiters.enter(std::move(*watch));
  run.door->running.fetch_add(1);
  try {
    std::thread(sync_connection, ConnectionContext{run.database, std::move(socket), run.shared, run.seen, run.door,
                                                   ticket, run.limits})
        .detach();
  } catch (const std::system_error&) {
    // No thread for it: the connection is closed and the server goes on.
    run.door->waiters.leave(ticket);
    run.door->running.fetch_sub(1);
  }
}

void sync_accept_loop(platform::Listener listener, ServerRun run) {
  while (!run.shared->stop.load()) {
    try {
      run.door->waiters.close_waiting_since_before(Clock::now() - run.limits.hello_deadline);
      auto accepted = listener.accept();
      if (!accepted) {
        std::this_thread::sleep_for(run.limits.error_backoff);
      } else if (!accepted->has_value()) {
        std::this_thread::sleep_for(run.limits.idle_poll);
      } else {
        admit(std::move(**accepted), run);
      }
    } catch (const std::exception&) {
      std::this_thread::sleep_for(run.limits.error_backoff);
    }
  }
}

std::vector<std::uint16_t> candidate_ports(std::uint16_t start_port) {
  if (start_port == 0) return {0};
  const unsigned end = std::min<unsigned>(unsigned{start_port} + SYNC_PORT_COUNT, 65535);
  std::vector<std::uint16_t> ports;
  for (unsigned p = start_port; p < end; ++p) ports.push_back(static_cast<std::uint16_t>(p));
  return ports;
}

}  // namespace

Result<SyncServerHandle> SyncServer::start(std::filesystem::path database, std::string_view host,
                                           std::uint16_t start_port, SyncServerLimits limits) {
  std::optional<platform::Listener> listener;
  std::string last_error;
  for (std::uint16_t port : candidate_ports(start_port)) {
    auto bound = platform::Listener::bind(host, port);
    if (bound) {
      listener.emplace(std::move(*bound));
      break;
    }
    last_error = bound.error();
  }
  if (!listener) return fail("No se pudo abrir un puerto para la sincronización: " + last_error);
  if (auto s = listener->set_nonblocking(true); !s) return std::move(s).take_error();
  auto port = listener->local_port();
  if (!port) return std::move(port).take_error();

  // Creates or migrates the file before any phone arrives.
  if (auto check = Store::open(database); !check) return std::move(check).take_error();

  auto shared = std::make_shared<SyncServerShared>();
  shared->status.port = *port;
  ServerRun run{std::move(database), shared, std::make_shared<SeenNonces>(),
                std::make_shared<Doorkeeper>(limits.max_waiting_hello), limits};
  try {
    std::thread(sync_accept_loop, std::move(*listener), std::move(run)).detach();
  } catch (const std::system_error&) {
    return fail("failed to spawn thread");
  }
  return SyncServerHandle(std::move(shared));
}

SyncServerStatus SyncServer::status(const SyncServerHandle& handle) {
  SyncServerStatus fallback;
  fallback.last_error = "estado bloqueado";
  return copy_status(*handle.shared(), fallback);
}

std::uint16_t SyncServer::port(const SyncServerHandle& handle) { return status(handle).port; }

}  // namespace zunda
