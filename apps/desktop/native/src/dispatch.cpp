/*
 * Answers app_version with the version as a JSON string, such as "0.1.2", and refuses other names
 * as not found.
 */
#include "dispatch.h"

#include "app_context.h"

namespace zunda {

Result<std::string> dispatch_command(AppHandle& app, std::string_view name, std::string_view) {
  if (name == "app_version") return "\"" + app.context.identity.version.text() + "\"";
  return fail("Command " + std::string(name) + " not found");
}

}  // namespace zunda
