// The reconnect server's start, its accept thread and its connection threads.
// A doorkeeper, swept by the accept thread, keeps the bounds and the thread cap
// of SyncServerLimits; the idle bound is kept by each session on its own
// thread, and keep-alive lets the system notice a peer that vanished.
#include "link/sync_server.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "link/doorkeeper.h"
#include "link/resume_handshake.h"
#include "platform/socket.h"
#include "platform/threads.h"
#include "store/clock.h"
#include "store/store.h"

namespace zunda {

namespace {

using Clock = std::chrono::steady_clock;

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
  std::unique_ptr<ConnectionGate> gate;
  SyncServerLimits limits;
};

// A poisoned status takes no more writes; the connection goes on regardless.
void mark_connection_active(SyncServerShared& shared) {
  (void)shared.status.try_with([](SyncServerStatus& s) { s.connected = true; });
}

void record_connection_outcome(SyncServerShared& shared, const Result<bool>& outcome) {
  (void)shared.status.try_with([&](SyncServerStatus& s) {
    s.connected = false;
    if (!outcome) {
      s.last_error = outcome.error();
    } else if (*outcome) {
      s.last_sync_at = clock_stamp();
      s.last_error.reset();
    }
  });
}

// The gate is the last thing the thread lets go of: until then it counts
// against the cap on connection threads, so threads that have ended their
// connection but not yet let go of it cannot pile up past the cap.
void sync_connection(ConnectionContext c) {
  const std::unique_ptr<ConnectionGate> gate = std::move(c.gate);
  gate->on_own_thread();
  {
    ConnectionContext held = std::move(c);
    mark_connection_active(*held.shared);
    Result<bool> outcome = false;
    try {
      const ResumeContext context{.database = held.database,
                                  .stop = held.shared->stop,
                                  .server = *held.shared,
                                  .seen = *held.seen,
                                  .read_timeout = held.limits.read_timeout,
                                  .reject_pause = held.limits.reject_pause,
                                  .gate = gate.get(),
                                  .session_idle = held.limits.session_idle,
                                  .keep_alive = held.limits.keep_alive};
      outcome = handle_resume(std::move(held.socket), context);
    } catch (const std::exception& e) {
      outcome = fail(e.what());
    }
    record_connection_outcome(*held.shared, outcome);
  }
}

// A connection's thread opens the store, checks the proof and runs the
// session: a few hundred kilobytes of stack at most. A reservation the system
// keeps for the next thread when one ends makes a thread cheap to start and
// to end, so that a flood of connections does not pile up threads that are
// still ending.
constexpr std::size_t kConnectionStack = 1024 * 1024;

// Gives an accepted connection its thread. When none can be made, the
// connection is closed and the server goes on. A peer whose address cannot be
// read has already gone.
void admit(platform::Stream socket, const ServerRun& run) {
  auto watch = socket.try_clone();
  auto peer = socket.peer_address();
  if (!watch || !peer) return;
  auto context = std::make_shared<ConnectionContext>(ConnectionContext{
      run.database, std::move(socket), run.shared, run.seen, run.door->enter(std::move(*watch), std::move(*peer)),
      run.limits});
  // When it cannot start, the context's drop closes the socket and lets it out of the doorkeeper.
  (void)platform::start_detached_thread("connection", kConnectionStack,
                                        [context] { sync_connection(std::move(*context)); });
}

void sync_accept_loop(platform::Listener listener, ServerRun run) {
  while (!run.shared->stop.load()) {
    try {
      run.door->close_late(Clock::now());
      if (!run.door->wait_for_room(run.limits.idle_poll)) continue;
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

  auto shared = std::make_shared<SyncServerShared>(limits.pulls_made_at_once);
  (void)shared->status.try_with([&](SyncServerStatus& s) { s.port = *port; });
  ServerRun run{std::move(database), shared, std::make_shared<SeenNonces>(),
                std::make_shared<Doorkeeper>(limits), limits};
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
  return handle.shared()->status.copy_or(fallback);
}

std::uint16_t SyncServer::port(const SyncServerHandle& handle) { return status(handle).port; }

}  // namespace zunda
