// The desktop web-view shell: one window from the context, the page served from
// the fixed local origin, and page requests carried to the dispatcher.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/app_context.h"
#include "base/result.h"

namespace zunda::platform {

// The page's fixed local origin, answered inside the process.
inline constexpr std::string_view kPageScheme = "zunda";
inline constexpr std::string_view kPageOrigin = "zunda://localhost";

struct ShellHooks {
  // Run once on the main thread after window "main" exists; a failure ends the program.
  std::function<Status(const AppContext&)> setup;
  // A page command with its arguments as JSON text; the value is JSON text.
  std::function<Result<std::string>(const AppContext&, std::string_view cmd, std::string_view args_json)> invoke;
};

// Test-only: something that drives the page for the window tests. The program
// users run has none; only the window tests' build of it brings one.
class ShellDriver;

struct ShellOptions {
  std::shared_ptr<ShellDriver> driver;
};

// The window tests' probe (scripts dropped into dir run in the page, their
// results land beside them). Defined only in the test build's probe library.
std::shared_ptr<ShellDriver> make_probe(std::string dir);

// Runs the event loop until the last window closes, then returns the exit code.
// An error means the shell could not start (or the setup step failed).
Result<int> run_shell(AppContext context, ShellHooks hooks, const ShellOptions& options);

}  // namespace zunda::platform
