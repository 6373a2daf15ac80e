// The reconnect server in a process of its own, set up as the program sets up
// its process, for the load tests and the benchmark that measure the desktop's
// memory and threads apart from those of their phones.
//
//   zunda-reconnect-host DATABASE IDLE_MS
//
// Listens on 127.0.0.1 at a port the system chooses and prints it on a line of
// its own. Then, for every line read on standard input, prints the server's
// status as one line of JSON; at the end of its input it exits 0 at once,
// whatever its sessions are doing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "json/json.h"
#include "link/sync_server.h"
#include "platform/memory.h"

namespace {

using namespace zunda;

std::string status_line(const SyncServerStatus& s) {
  json::Writer w;
  w.begin_object();
  w.key("connected").boolean(s.connected);
  w.key("lastError");
  if (s.last_error) w.string(*s.last_error);
  else w.null();
  w.key("lastSyncAt");
  if (s.last_sync_at) w.string(*s.last_sync_at);
  else w.null();
  w.end_object();
  return w.take();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("uso: zunda-reconnect-host BASE_DE_DATOS LIMITE_DE_INACTIVIDAD_MS\n", stderr);
    return 2;
  }
  // The program's first step (set_up_process, apps/desktop/native/src/app/startup.h).
  platform::serve_large_blocks_apart();
  SyncServerLimits limits;
  limits.read_timeout = std::chrono::milliseconds{100};
  limits.session_idle = std::chrono::milliseconds{std::strtoll(argv[2], nullptr, 10)};
  auto server = SyncServer::start(argv[1], "127.0.0.1", 0, limits);
  if (!server) {
    std::fprintf(stderr, "%s\n", server.error().c_str());
    return 1;
  }
  std::cout << SyncServer::port(*server) << std::endl;
  for (std::string line; std::getline(std::cin, line);) std::cout << status_line(SyncServer::status(*server)) << std::endl;
  // The server's threads are detached: none is left to run into the exit's teardown.
  std::_Exit(0);
}
