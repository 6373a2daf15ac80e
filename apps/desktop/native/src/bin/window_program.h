// The window program: assembles the states, the setup step and the dispatcher,
// builds the context on its own thread and hands everything to the shell. The
// program users run and the window tests' build of it share it.
#pragma once

#include <iostream>
#include <string_view>

#include "app/dispatch.h"
#include "app/shell.h"
#include "app/startup.h"

namespace zunda {

inline int run_window_program(const platform::ShellOptions& options) {
  set_up_process();
  AppState state;
  SyncState sync;
  auto context = build_context_on_thread();
  if (!context) {
    std::cerr << context.error() << "\n";
    return 101;
  }
  platform::ShellHooks hooks;
  hooks.setup = [&](const AppContext& ctx) { return setup_sync_server(ctx, sync); };
  hooks.invoke = [&](const AppContext& ctx, std::string_view cmd, std::string_view args) {
    AppHandle app{state, sync, ctx};
    return dispatch_command(app, cmd, args);
  };
  auto code = platform::run_shell(std::move(context.value()), std::move(hooks), options);
  if (!code) {
    std::cerr << "error al ejecutar ZADAZ Ovoderuziv: " << code.error() << "\n";
    return 101;
  }
  return *code;
}

}  // namespace zunda
