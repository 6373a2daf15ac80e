// The command dispatcher: one entry for every page request, by command name with a
// JSON object of arguments, answered with a JSON value or one error text.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace zunda {

struct AppState;
struct SyncState;
struct AppContext;

// What a command body may reach: the two managed states and the context.
struct AppHandle {
  AppState& state;
  SyncState& sync;
  const AppContext& context;
};

// args_json is the arguments object as JSON text; the value is JSON text.
Result<std::string> dispatch_command(AppHandle& app, std::string_view name, std::string_view args_json);

}  // namespace zunda
