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

// A reply as the page receives it: {"ok":true,"value":<the value's JSON text>} or
// {"ok":false,"error":"<text>"}. Bytes of an error text that are not UTF-8 show
// as U+FFFD, so the reply itself is always valid JSON.
std::string reply_envelope(const Result<std::string>& reply);

}  // namespace zunda
