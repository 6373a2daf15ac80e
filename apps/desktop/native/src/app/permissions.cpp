// The shell's permission catalogue, kept as data, and its resolution into grants.
// Every command of an area has an "allow-" and a "deny-" permission; the default
// set of an area lists the "allow-" permissions granted to window "main". The page
// itself calls none of these operations.
#include "app/permissions.h"

#include <algorithm>

namespace zunda {
namespace {

// The views point at string literals, so an Area owns no text. Commands keep their underscores
// here; dashes appear only in the permission identifiers made from them.
struct Area {
  std::string_view name;
  std::vector<std::string_view> default_set;  // commands, in set order
  std::vector<std::string_view> unlisted;     // commands in no set: never granted
};

// Built on the first call and kept for the rest of the process, so the returned reference stays
// valid. Moving a command from unlisted to default_set is what grants it to the window.
const std::vector<Area>& areas() {
  static const std::vector<Area> kAreas = {
      {"app",
       {"version", "name", "shell_version", "identifier", "bundle_type", "register_listener", "remove_listener",
        "supports_multiple_windows"},
       {"app_hide", "app_show", "default_window_icon", "exit", "fetch_data_store_identifiers", "remove_data_store",
        "set_app_theme", "set_dock_visibility"}},
      {"event", {"listen", "unlisten", "emit", "emit_to"}, {}},
      {"image", {"new", "from_bytes", "from_path", "rgba", "size"}, {}},
      {"menu",
       {"new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup", "create_default",
        "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled", "set_enabled", "set_accelerator",
        "set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp", "is_checked", "set_checked", "set_icon"},
       {}},
      {"path", {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute"},
       {}},
      {"resources", {"close"}, {}},
      {"tray",
       {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title", "set_visible",
        "set_temp_dir_path", "set_icon_as_template", "set_icon_with_as_template", "set_show_menu_on_left_click"},
       {}},
      {"webview",
       {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"},
       {"clear_all_browsing_data", "create_webview", "create_webview_window", "print", "reparent",
        "set_webview_auto_resize", "set_webview_background_color", "set_webview_focus", "set_webview_position",
        "set_webview_size", "set_webview_zoom", "webview_close", "webview_hide", "webview_show"}},
      {"window",
       {"get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size", "outer_size",
        "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated", "is_resizable",
        "is_maximizable", "is_minimizable", "is_closable", "is_visible", "is_enabled", "title", "current_monitor",
        "primary_monitor", "monitor_from_point", "available_monitors", "cursor_position", "theme",
        "is_always_on_top", "activity_name", "scene_identifier", "internal_toggle_maximize"},
       {"center", "close", "create", "destroy", "hide", "maximize", "minimize", "request_user_attention",
        "set_always_on_bottom", "set_always_on_top", "set_background_color", "set_badge_count", "set_badge_label",
        "set_closable", "set_content_protected", "set_cursor_grab", "set_cursor_icon", "set_cursor_position",
        "set_cursor_visible", "set_decorations", "set_effects", "set_enabled", "set_focus", "set_focusable",
        "set_fullscreen", "set_fullscreen_on_monitor", "set_icon", "set_ignore_cursor_events", "set_max_size",
        "set_maximizable", "set_min_size", "set_minimizable", "set_overlay_icon", "set_position",
        "set_progress_bar", "set_resizable", "set_shadow", "set_simple_fullscreen", "set_size",
        "set_size_constraints", "set_skip_taskbar", "set_theme", "set_title", "set_title_bar_style",
        "set_visible_on_all_workspaces", "show", "start_dragging", "start_resize_dragging", "toggle_maximize",
        "unmaximize", "unminimize"}},
  };
  return kAreas;
}

// The order in which the core default set lists the area sets.
constexpr std::string_view kCoreDefaultOrder[] = {"path", "event",     "window", "webview", "app",
                                                   "image", "resources", "menu",   "tray"};

// Used as a glob pattern later; having no "*" or "?", it matches exactly this label and no longer
// one.
constexpr std::string_view kCapabilityWindow = "main";

// Makes the identifier form of a command: "set_title" becomes "set-title", hence
// "allow-set-title". The allow and deny lists keep the underscored command, because the keys
// looked up at call time are built from those.
std::string dashed(std::string_view command) {
  std::string out(command);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

// The "core" group has no permissions of its own; its set only refers to the area sets. Each area
// then becomes a group "core:<area>" whose set names "allow-" permissions.
std::vector<PermissionGroup> build_catalogue() {
  std::vector<PermissionGroup> groups;
  PermissionGroup core;
  core.id = "core";
  for (std::string_view area : kCoreDefaultOrder) core.default_set.push_back("core:" + std::string(area) + ":default");
  groups.push_back(std::move(core));
  for (const Area& area : areas()) {
    PermissionGroup g;
    g.id = "core:" + std::string(area.name);
    for (std::string_view cmd : area.default_set) g.default_set.push_back("allow-" + dashed(cmd));
    // Both lists get an allow and a deny permission, but only default_set was copied into the
    // group's set above. An unlisted command such as "set_title" is therefore in the catalogue and
    // still never reaches the grants.
    for (const auto* list : {&area.default_set, &area.unlisted})
      for (std::string_view cmd : *list) {
        g.permissions.push_back({.id = "allow-" + dashed(cmd), .allow = {std::string(cmd)}, .deny = {}});
        g.permissions.push_back({.id = "deny-" + dashed(cmd), .allow = {}, .deny = {std::string(cmd)}});
      }
    // Sorting by identifier puts all "allow-" entries before the "deny-" ones. default_set is left
    // unsorted, since it keeps the order of the set.
    std::sort(g.permissions.begin(), g.permissions.end(),
              [](const Permission& a, const Permission& b) { return a.id < b.id; });
    groups.push_back(std::move(g));
  }
  // Groups were added in table order with "core" first; the sort makes the order independent of
  // how areas() is written. "core" stays in front, being a prefix of the other identifiers.
  std::sort(groups.begin(), groups.end(),
            [](const PermissionGroup& a, const PermissionGroup& b) { return a.id < b.id; });
  return groups;
}

// The result points into the vector passed in, so it holds only while that vector is neither
// changed nor destroyed; null means no group has this identifier.
const PermissionGroup* find_group(const std::vector<PermissionGroup>& groups, std::string_view id) {
  for (const auto& g : groups)
    if (g.id == id) return &g;
  return nullptr;
}

// Expands a set's members: "<group>:default" names another group's default set,
// anything else is a permission of the set's own group.
void expand(const std::vector<PermissionGroup>& groups, const PermissionGroup& group,
            const std::vector<std::string>& members, std::vector<std::string>& allowed,
            std::vector<std::string>& denied) {
  for (const std::string& member : members) {
    const std::string suffix = ":" + group.default_set_id;
    // The size test demands a non-empty group name before the suffix. "core:path:default" loses
    // the 8 characters of ":default" and leaves "core:path", the group to look up.
    if (member.size() > suffix.size() && member.ends_with(suffix)) {
      // A reference to an unknown group adds nothing. The recursion ends after one level with this
      // catalogue, because area sets hold only "allow-" names; sets that referred to each other in
      // a circle would never finish.
      if (const PermissionGroup* inner = find_group(groups, member.substr(0, member.size() - suffix.size())))
        expand(groups, *inner, inner->default_set, allowed, denied);
      continue;
    }
    // Takes the part after the first colon, so "core:window" gives "window" and its command
    // "title" becomes the key "plugin:window|title". An identifier without a colon is used whole,
    // as npos + 1 wraps to 0.
    const std::string_view area = std::string_view(group.id).substr(group.id.find(':') + 1);
    for (const Permission& p : group.permissions) {
      if (p.id != member) continue;
      for (const auto& cmd : p.allow) allowed.push_back("plugin:" + std::string(area) + "|" + cmd);
      for (const auto& cmd : p.deny) denied.push_back("plugin:" + std::string(area) + "|" + cmd);
    }
  }
}

}  // namespace

// Expands the core set into flat key lists that operation_allowed can search by halves. Denied
// keys come out empty with the present sets, which name only "allow-" permissions.
PermissionTable build_permission_table() {
  PermissionTable table;
  table.catalogue = build_catalogue();
  std::vector<std::string> allowed;
  // Dereferenced without a null check: build_catalogue always adds a group with the identifier
  // "core".
  const PermissionGroup* core = find_group(table.catalogue, "core");
  expand(table.catalogue, *core, core->default_set, allowed, table.denied);
  // unique drops only neighbouring duplicates, so the sort has to come first. The same order
  // carries over to table.grants, where the lower_bound lookup depends on it.
  std::sort(allowed.begin(), allowed.end());
  allowed.erase(std::unique(allowed.begin(), allowed.end()), allowed.end());
  // binary_search in operation_allowed needs this list sorted too.
  std::sort(table.denied.begin(), table.denied.end());
  table.denied.erase(std::unique(table.denied.begin(), table.denied.end()), table.denied.end());
  for (std::string& key : allowed)
    table.grants.push_back({.key = std::move(key), .grant = {.local = true,
                                                             .window_patterns = {std::string(kCapabilityWindow)},
                                                             .webview_patterns = {}}});
  return table;
}

// Walks both strings once and, on a mismatch, goes back to the latest "*" only, letting it take
// one more byte. With "a*c" and "abcc" the star first takes "b", then "bc", and the last "c"
// completes the match. Comparison is by byte and case-sensitive.
bool glob_match(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t star = std::string_view::npos, resume = 0;  // last "*" and where its run ends
  while (t < text.size()) {
    // The test against '*' keeps a star in the text from using up a star in the pattern as a plain
    // character.
    if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && pattern[p] == text[t]))) {
      ++p, ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star starts with an empty run; resume remembers where the text stood, so the run can
      // grow from there.
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Text is used up here, so the match holds only if nothing but stars was left of the pattern. An
  // empty pattern matches only empty text.
  return p == pattern.size();
}

// A denied key is refused before the grants are looked at, so a denial wins over a grant of the
// same key. Both lists must be sorted, as build_permission_table leaves them.
bool operation_allowed(const PermissionTable& table, std::string_view key, std::string_view window_label) {
  if (std::binary_search(table.denied.begin(), table.denied.end(), key)) return false;
  const auto it = std::lower_bound(table.grants.begin(), table.grants.end(), key,
                                   [](const ResolvedGrant& g, std::string_view k) { return g.key < k; });
  // lower_bound gives the first key not less than the one asked for, which may be a different key;
  // without the equality test an unknown operation would borrow its neighbour's grant.
  if (it == table.grants.end() || it->key != key) return false;
  for (const std::string& pattern : it->grant.window_patterns)
    if (glob_match(pattern, window_label)) return true;
  return false;
}

// The prefix alone decides: "plugin:window|title" goes through the table, while any name without
// it passes whatever the window label is.
bool page_call_allowed(const PermissionTable& table, std::string_view name, std::string_view window_label) {
  if (!name.starts_with("plugin:")) return true;
  return operation_allowed(table, name, window_label);
}

}  // namespace zunda
