#include "app/startup.h"

#include "link/sync_server.h"
#include "app/platform.h"
#include "platform/memory.h"

namespace zunda {

void set_up_process() { platform::serve_large_blocks_apart(); }

Result<std::filesystem::path> database_path(const AppContext& context) {
  auto roaming = platform::roaming_app_data_dir();
  if (!roaming) return std::move(roaming).take_error();
  return *roaming / context.identity.identifier / "zunda-redirazora.db";
}

Status setup_sync_server(const AppContext& context, SyncState& sync, std::uint16_t start_port) {
  // Without a path or a free port the program runs without a reconnect server.
  auto path = database_path(context);
  if (!path) return ok_status();
  auto server = SyncServer::start(std::move(*path), "0.0.0.0", start_port);
  if (!server) return ok_status();
  // On a poisoned state the new handle is dropped unheld, which stops its server.
  auto held = sync.server.with([&](std::optional<SyncServerHandle>& handle) { handle = std::move(*server); });
  if (!held) return std::move(held).take_error();
  return ok_status();
}

Result<AppContext> build_context_on_thread() {
  std::optional<AppContext> context;
  bool failed = false;
  auto started = platform::run_on_thread_and_join("app-context", 8 * 1024 * 1024, [&] {
    try {
      context.emplace(generate_app_context(AssetProvider()));
    } catch (...) {
      failed = true;
    }
  });
  if (!started) return fail("unable to create thread with 8MiB stack: " + started.error());
  if (failed || !context) return fail("la creación del contexto de la aplicación generado falló");
  return std::move(*context);
}

}  // namespace zunda
