// The command table and the reading of each argument by its kind. Arguments are
// read in parameter order; the first that fails answers the request and the
// body never runs.
#include "app/dispatch.h"

#include <array>
#include <optional>

#include "app/app_state.h"
#include "app/commands.h"
#include "app/replies.h"
#include "base/utf8.h"
#include "json/json.h"

namespace zunda {

namespace {

// One request's arguments: the JSON object, or none when the page sent bytes.
struct Request {
  // Views the name held in the constant command table, not the caller's text, so it stays valid
  // for the whole request.
  std::string_view command;
  // Also none when the argument text did not parse. JSON that is not an object is kept here, and
  // member() treats it as having no keys.
  std::optional<json::Value> args;
};

// Shared frame of the argument errors: a bad "limit" for list_received begins "invalid args
// `limit` for command `list_received`: ", then the detail.
Error arg_error(const Request& r, std::string_view key, const std::string& detail) {
  return fail("invalid args `" + std::string(key) + "` for command `" + std::string(r.command) + "`: " + detail);
}

// The member under key, none when missing; the error when the page sent bytes.
Result<const json::Value*> member(const Request& r, std::string_view key) {
  // Told apart from a missing key, so even an optional argument fails when there is no JSON to
  // look in.
  if (!r.args)
    return arg_error(r, key,
                     "command " + std::string(r.command) + " expected a value for key " + std::string(key) +
                         " but the IPC call used a bytes payload");
  // An array or a bare number has no members, so a required key reads as missing and an optional
  // one as none.
  if (!r.args->is_object()) return static_cast<const json::Value*>(nullptr);
  // The pointer leads into r.args, so it must not outlive the request.
  return r.args->object().find(key);
}

Error missing(const Request& r, std::string_view key) {
  return arg_error(r, key, "command " + std::string(r.command) + " missing required key " + std::string(key));
}

Error invalid_type(const Request& r, std::string_view key, const json::Value& v, std::string_view expected) {
  return arg_error(r, key, "invalid type: " + json::describe(v) + ", expected " + std::string(expected));
}

// A required string. A null under the key counts as present with the wrong type, not as missing;
// an empty string is accepted.
Result<std::string> text(const Request& r, std::string_view key) {
  auto m = member(r, key);
  if (!m) return std::move(m).take_error();
  if (*m == nullptr) return missing(r, key);
  if (!(*m)->is_string()) return invalid_type(r, key, **m, "a string");
  return (*m)->string();
}

Result<std::optional<std::string>> optional_text(const Request& r, std::string_view key) {
  auto m = member(r, key);
  if (!m) return std::move(m).take_error();
  // Missing and null mean the same here, while an empty string is still a value. For forget_phone
  // the difference matters: none forgets every phone.
  if (*m == nullptr || (*m)->is_null()) return std::optional<std::string>{};
  if (!(*m)->is_string()) return invalid_type(r, key, **m, "a string");
  return std::optional<std::string>((*m)->string());
}

Result<bool> boolean(const Request& r, std::string_view key) {
  auto m = member(r, key);
  if (!m) return std::move(m).take_error();
  if (*m == nullptr) return missing(r, key);
  if (!(*m)->is_bool()) return invalid_type(r, key, **m, "a boolean");
  return (*m)->boolean();
}

// A required integer from 0 to 4294967295. A value that is not an integer is a wrong type; an
// integer outside the range is an invalid value, so 4294967296 is refused rather than wrapped to
// 0.
Result<std::uint32_t> u32(const Request& r, std::string_view key) {
  auto m = member(r, key);
  if (!m) return std::move(m).take_error();
  if (*m == nullptr) return missing(r, key);
  const json::Value& v = **m;
  if (!v.is_integer()) return invalid_type(r, key, v, "u32");
  auto u = v.as_u64();
  if (!u || *u > 0xFFFFFFFFull)
    return arg_error(r, key, "invalid value: " + json::describe(v) + ", expected u32");
  return static_cast<std::uint32_t>(*u);
}

// The body's value written as JSON, or its error text unchanged.
template <class T>
Result<std::string> answer(Result<T> result) {
  if (!result) return std::move(result).take_error();
  json::Writer w;
  // The branch is chosen at compile time by the exact type, since each writer call fits only its
  // own type. A type not named here needs a serialize overload. A command with no value to give
  // answers null.
  if constexpr (std::is_same_v<T, Unit>) w.null();
  else if constexpr (std::is_same_v<T, std::string>) w.string(*result);
  else if constexpr (std::is_same_v<T, bool>) w.boolean(*result);
  else if constexpr (std::is_same_v<T, std::uint64_t>) w.unsigned_integer(*result);
  else if constexpr (std::is_same_v<T, std::optional<PairingStatus>>) {
    // No pairing session is a success whose value is null, not an error.
    if (*result) serialize(w, **result);
    else w.null();
  } else serialize(w, *result);
  return w.take();
}

// Unwraps one argument or answers its failure.
#define ZUNDA_ARG(var, expr)                           \
  auto var##_arg = (expr);                             \
  if (!var##_arg) return std::move(var##_arg).take_error(); \
  auto& var = *var##_arg

using Handler = Result<std::string> (*)(AppHandle&, const Request&);

struct Command {
  std::string_view name;
  // A plain function pointer, so the table's lambdas cannot capture; all they need comes through
  // the two parameters.
  Handler run;
};

// The size must match the rows. A size larger than the list would leave rows with an empty name
// and a null handler, which an empty command name would then match and call.
const std::array<Command, 17> kCommands = {{
    {"app_version", [](AppHandle& app, const Request&) { return answer(Result<std::string>(commands::app_version(app))); }},
    {"sync_status", [](AppHandle& app, const Request&) { return answer(commands::sync_status(app, app.sync)); }},
    {"forget_phone",
     [](AppHandle& app, const Request& r) -> Result<std::string> {
       ZUNDA_ARG(device_id, optional_text(r, "deviceId"));
       // The view borrows from the string held by device_id_arg, which lives until the handler
       // returns.
       std::optional<std::string_view> id;
       if (device_id) id = *device_id;
       return answer(commands::forget_phone(id, app));
     }},
    {"stop_pairing", [](AppHandle& app, const Request&) { return answer(commands::stop_pairing(app.state)); }},
    {"start_pairing",
     [](AppHandle& app, const Request& r) -> Result<std::string> {
       ZUNDA_ARG(host, text(r, "host"));
       return answer(commands::start_pairing(host, app, app.state, app.sync));
     }},
    {"list_received",
     [](AppHandle& app, const Request& r) -> Result<std::string> {
       // Any u32 passes here; the body lowers it to its cap, so 9000 asks for 5000 items.
       ZUNDA_ARG(limit, u32(r, "limit"));
       return answer(commands::list_received(limit, app));
     }},
    {"save_download",
     [](AppHandle& app, const Request& r) -> Result<std::string> {
       // Read before the data, so when both are wrong the page hears about the name.
       ZUNDA_ARG(name, text(r, "name"));
       ZUNDA_ARG(data, text(r, "dataB64"));
       return answer(commands::save_download(name, data, app));
     }},
    {"pairing_status", [](AppHandle& app, const Request&) { return answer(commands::pairing_status(app.state)); }},
    {"save_local_item",
     [](AppHandle& app, const Request& r) -> Result<std::string> {
       ZUNDA_ARG(payload_type, text(r, "payloadType"));
       // A string that itself holds JSON; the body parses it, so malformed content fails there and
       // not as an argument error.
       ZUNDA_ARG(payload_json, text(r, "payloadJson"));
       ZUNDA_ARG(push, boolean(r, "push"));
       return answer(commands::save_local_item(payload_type, payload_json, push, app));
     }},
    {"pending_to_phone", [](AppHandle& app, const Request&) { return answer(commands::pending_to_phone(app)); }},
    {"reveal_in_folder",
     [](AppHandle&, const Request& r) -> Result<std::string> {
       ZUNDA_ARG(path, text(r, "path"));
       return answer(commands::reveal_in_folder(path));
     }},
    {"list_tax_history",
     [](AppHandle& app, const Request& r) -> Result<std::string> {
       ZUNDA_ARG(limit, u32(r, "limit"));
       return answer(commands::list_tax_history(limit, app));
     }},
    {"save_tax_snapshot",
     [](AppHandle& app, const Request& r) -> Result<std::string> {
       ZUNDA_ARG(row_json, text(r, "rowJson"));
       return answer(commands::save_tax_snapshot(row_json, app));
     }},
    {"list_lan_interfaces", [](AppHandle&, const Request&) { return answer(commands::list_lan_interfaces()); }},
    {"delete_tax_snapshot",
     [](AppHandle& app, const Request& r) -> Result<std::string> {
       ZUNDA_ARG(id, text(r, "id"));
       return answer(commands::delete_tax_snapshot(id, app));
     }},
    {"seal_secret",
     [](AppHandle& app, const Request& r) -> Result<std::string> {
       ZUNDA_ARG(plain, text(r, "plainB64"));
       return answer(commands::seal_secret(plain, app));
     }},
    {"open_secret",
     [](AppHandle& app, const Request& r) -> Result<std::string> {
       ZUNDA_ARG(sealed, text(r, "sealedB64"));
       return answer(commands::open_secret(sealed, app));
     }},
}};

#undef ZUNDA_ARG

}  // namespace

Result<std::string> dispatch_command(AppHandle& app, std::string_view name, std::string_view args_json) {
  // Exact, byte for byte: no case folding, nothing trimmed.
  const Command* command = nullptr;
  for (const auto& c : kCommands)
    if (c.name == name) command = &c;
  // Checked before the arguments are parsed, so an unknown name gets this answer whatever came
  // with it.
  if (command == nullptr) return fail("Command " + std::string(name) + " not found");

  Request request{command->name, std::nullopt};
  // A parse failure is not answered here: commands without arguments still run, and the others
  // fail at their first read through member().
  if (auto args = json::parse(args_json)) request.args = std::move(*args);
  return command->run(app, request);
}

// The success value is spliced in unquoted, so it must already be JSON text, as answer() writes
// it: true gives {"ok":true,"value":true}.
std::string reply_envelope(const Result<std::string>& reply) {
  if (reply) return "{\"ok\":true,\"value\":" + reply.value() + "}";
  // Error texts may carry bytes from the system or from a path, so they are made valid UTF-8
  // before being quoted as a JSON string.
  return "{\"ok\":false,\"error\":" + json::quote(utf8_lossy(reply.error())) + "}";
}

}  // namespace zunda
