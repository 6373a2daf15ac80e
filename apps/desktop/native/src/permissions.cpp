/*
 * A key may have several grants: an operation passes once a pattern in one of them matches the
 * window label, and is refused otherwise.
 */
#include "permissions.h"

namespace zunda {

PermissionTable build_permission_table() { return {}; }

bool glob_match(std::string_view pattern, std::string_view text) { return pattern == text; }

bool operation_allowed(const PermissionTable& table, std::string_view key, std::string_view window_label) {
  for (const auto& g : table.grants)
    if (g.key == key)
      for (const auto& p : g.grant.window_patterns)
        if (glob_match(p, window_label)) return true;
  return false;
}

}  // namespace zunda
