// Which built-in shell operations the page may call, and from which window.
// The program's own commands are not in the table and need no grant.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zunda {

struct Permission {
  std::string id;                     // "allow-set-title"
  std::vector<std::string> allow;     // commands
  std::vector<std::string> deny;
};

struct PermissionGroup {
  std::string id;                     // "core", "core:window", ...
  std::string default_set_id = "default";
  std::vector<std::string> default_set;      // member identifiers, in set order
  std::vector<Permission> permissions;       // in identifier order
};

struct Grant {
  bool local = true;                         // pages the program serves itself only
  std::vector<std::string> window_patterns;  // glob patterns over window labels
  std::vector<std::string> webview_patterns;
};

struct ResolvedGrant {
  std::string key;                    // "plugin:window|title"
  Grant grant;
};

struct PermissionTable {
  std::vector<PermissionGroup> catalogue;    // in identifier order
  std::vector<ResolvedGrant> grants;         // in key order
  std::vector<std::string> denied;           // keys, in order
};

// The catalogue and its resolution for the one capability: window "main" holds the
// core group's default set.
PermissionTable build_permission_table();

// A built-in operation, named "plugin:<area>|<command>", from a window label.
bool operation_allowed(const PermissionTable& table, std::string_view key, std::string_view window_label);

// A call from the program's own page: a built-in operation ("plugin:...") is checked
// against the grants; the program's own commands always pass.
bool page_call_allowed(const PermissionTable& table, std::string_view name, std::string_view window_label);

// Glob match of a window pattern: "*" any run of characters, "?" one, else literal.
bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace zunda
