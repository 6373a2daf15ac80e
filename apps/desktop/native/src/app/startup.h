// Start-up: the states, the setup step, the dispatcher and the context thread,
// assembled and handed to the shell.
#pragma once

#include <cstdint>
#include <filesystem>

#include "app/app_context.h"
#include "app/app_state.h"
#include "base/result.h"

namespace zunda {

// The process's first step, before the program does anything else: the heap's
// policy (platform/memory.h), which the phone link's long replies need.
void set_up_process();

// The database file: roaming folder / identifier / "zunda-redirazora.db". Creates nothing.
Result<std::filesystem::path> database_path(const AppContext& context);

// The setup step: starts the reconnect server on the first free port from
// start_port on (0: one the system chooses); only a poisoned SyncState fails it.
Status setup_sync_server(const AppContext& context, SyncState& sync, std::uint16_t start_port = SYNC_BASE_PORT);

// Builds the context on a thread with an 8 MiB stack and joins it. Errors are
// the texts that end the process with code 101.
Result<AppContext> build_context_on_thread();

}  // namespace zunda
