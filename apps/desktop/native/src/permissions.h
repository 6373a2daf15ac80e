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
  std::vector<std::string> default_set;
  std::vector<Permission> permissions;
};

struct Grant {
  bool local = true;
  std::vector<std::string> window_patterns;  // compiled globs
};

struct ResolvedGrant {
  std::string key;                    // "plugin:window|title"
  Grant grant;
};

struct PermissionTable {
  std::vector<PermissionGroup> catalogue;
  std::vector<ResolvedGrant> grants;  // in key order
};

PermissionTable build_permission_table();

// A built-in operation, named "plugin:<area>|<command>", from a window label.
bool operation_allowed(const PermissionTable& table, std::string_view key, std::string_view window_label);

// Glob match of a window pattern ("*", "?", literal text).
bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace zunda
