// The shell's permission table: its catalogue, the 92 grants to window "main" and
// the check a page call goes through.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/permissions.h"

namespace {

using zunda::PermissionTable;

// The table is built on the first call and then shared by the tests; being const, it can't be
// changed by one test for the next.
const PermissionTable& table() {
  static const PermissionTable t = zunda::build_permission_table();
  return t;
}

TEST(Permissions, Catalogue) {
  // The ids are compared as a whole vector, so the order of the groups counts as well as their
  // names. The checks on groups[0] below rely on "core" coming first.
  const auto& groups = table().catalogue;
  std::vector<std::string> ids;
  for (const auto& g : groups) ids.push_back(g.id);
  const std::vector<std::string> want_ids = {"core",        "core:app",  "core:event",
                                             "core:image",  "core:menu", "core:path",
                                             "core:resources", "core:tray", "core:webview",
                                             "core:window"};
  EXPECT_EQ(ids, want_ids);

  // "core" holds no permission of its own: its set names the default sets of the nine other
  // groups. The comparison is exact, and this order is not the catalogue's, where "core:app"
  // precedes "core:path".
  const std::vector<std::string> core_set = {
      "core:path:default",  "core:event:default",     "core:window:default",
      "core:webview:default", "core:app:default",     "core:image:default",
      "core:resources:default", "core:menu:default",  "core:tray:default"};
  EXPECT_EQ(groups[0].default_set, core_set);
  EXPECT_TRUE(groups[0].permissions.empty());

  // `commands` is the number of commands in the group and `in_set` the size of its default set.
  // Each command has an allow and a deny permission, so "core:app" with 16 commands must hold 32
  // permissions, 8 of them in its set.
  struct Count {
    const char* group;
    std::size_t commands, in_set;
  };
  const Count counts[] = {{"core:app", 16, 8},   {"core:event", 4, 4},  {"core:image", 5, 5},
                          {"core:menu", 22, 22}, {"core:path", 8, 8},   {"core:resources", 1, 1},
                          {"core:tray", 12, 12}, {"core:webview", 18, 4}, {"core:window", 79, 28}};
  std::size_t permissions = 0;
  for (const Count& c : counts) {
    const auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& x) { return x.id == c.group; });
    // A fatal check, because g is dereferenced right after and the end iterator must not be.
    ASSERT_NE(g, groups.end()) << c.group;
    EXPECT_EQ(g->permissions.size(), 2 * c.commands) << c.group;
    EXPECT_EQ(g->default_set.size(), c.in_set) << c.group;
    EXPECT_EQ(g->default_set_id, "default");
    // In this order the "allow-" permissions of a group all come before its "deny-" ones.
    EXPECT_TRUE(std::is_sorted(g->permissions.begin(), g->permissions.end(),
                               [](const auto& a, const auto& b) { return a.id < b.id; }))
        << c.group;
    for (const auto& p : g->permissions) {
      // Each permission names exactly one command, written with "-" for "_".
      const bool allow = p.id.starts_with("allow-");
      // The prefix of the id tells which list must hold the command; the other list must be empty.
      // The size is asserted before cmds[0] is read.
      const auto& cmds = allow ? p.allow : p.deny;
      ASSERT_EQ(cmds.size(), 1u) << p.id;
      EXPECT_TRUE((allow ? p.deny : p.allow).empty()) << p.id;
      // The id is rebuilt from the command, so "internal_toggle_maximize" under allow must give
      // "allow-internal-toggle-maximize".
      std::string dashed = cmds[0];
      std::replace(dashed.begin(), dashed.end(), '_', '-');
      EXPECT_EQ(p.id, (allow ? "allow-" : "deny-") + dashed);
    }
    // Nothing is denied: no "deny-" permission belongs to a set.
    for (const auto& member : g->default_set) EXPECT_TRUE(member.starts_with("allow-")) << member;
    permissions += g->permissions.size();
  }
  // The commands column adds up to 165, and two permissions for each make 330.
  EXPECT_EQ(permissions, 330u);

  // Dereferenced without a check: the loop above has already ended the test if "core:window" is
  // missing.
  const auto window = std::find_if(groups.begin(), groups.end(), [](const auto& x) { return x.id == "core:window"; });
  // The set is a list with an order; its two ends are pinned here and its size of 28 in the loop
  // above.
  EXPECT_EQ(window->default_set.front(), "allow-get-all-windows");
  EXPECT_EQ(window->default_set.back(), "allow-internal-toggle-maximize");
}

TEST(Permissions, Grants) {
  const auto& grants = table().grants;
  // The same number as the in_set column of the catalogue test: 8 + 4 + 5 + 22 + 8 + 1 + 12 + 4 +
  // 28 = 92.
  ASSERT_EQ(grants.size(), 92u);
  // Once the keys are known to be sorted, front and back are the smallest and the largest of them.
  EXPECT_TRUE(std::is_sorted(grants.begin(), grants.end(),
                             [](const auto& a, const auto& b) { return a.key < b.key; }));
  EXPECT_EQ(grants.front().key, "plugin:app|bundle_type");
  EXPECT_EQ(grants.back().key, "plugin:window|title");
  // Every grant has the same shape: local, the single window pattern "main", and no webview
  // pattern.
  for (const auto& g : grants) {
    EXPECT_TRUE(g.grant.local) << g.key;
    EXPECT_EQ(g.grant.window_patterns, std::vector<std::string>{"main"}) << g.key;
    EXPECT_TRUE(g.grant.webview_patterns.empty()) << g.key;
  }
  EXPECT_TRUE(table().denied.empty());
}

TEST(Permissions, Checks) {
  // A key joins the plugin and the command with "|" and keeps the command's underscores, unlike
  // the permission ids. The label must fit the pattern "main" in full and in case, so "Main",
  // "main2" and an empty label are refused.
  struct Case {
    const char* key;
    const char* label;
    bool allowed;
  };
  const Case cases[] = {
      {"plugin:window|title", "main", true},
      {"plugin:app|version", "main", true},
      {"plugin:app|bundle_type", "main", true},
      {"plugin:event|emit_to", "main", true},
      {"plugin:webview|internal_toggle_devtools", "main", true},
      // In the catalogue, but in no set.
      {"plugin:window|set_title", "main", false},
      {"plugin:window|close", "main", false},
      {"plugin:app|exit", "main", false},
      {"plugin:webview|print", "main", false},
      // Another window is granted nothing.
      {"plugin:window|title", "other", false},
      {"plugin:window|title", "Main", false},
      {"plugin:window|title", "main2", false},
      {"plugin:window|title", "", false},
      // Not an operation at all.
      {"plugin:window|nope", "main", false},
      {"plugin:core|title", "main", false},
      {"window|title", "main", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zunda::operation_allowed(table(), c.key, c.label), c.allowed) << c.key << " from " << c.label;
}

TEST(Permissions, ProgramCommandsNeedNoGrant) {
  // A default-built table has no grants. Names without the "plugin:" prefix pass with it too, and
  // from a window other than "main", so their answer doesn't depend on the table.
  const PermissionTable empty;
  for (const PermissionTable* t : {&table(), &empty}) {
    EXPECT_TRUE(zunda::page_call_allowed(*t, "app_version", "main"));
    EXPECT_TRUE(zunda::page_call_allowed(*t, "save_download", "other"));
    EXPECT_FALSE(zunda::page_call_allowed(*t, "plugin:window|set_title", "main"));
  }
  // The same call from the same window changes its answer with the table: here the grant decides,
  // not the form of the name.
  EXPECT_TRUE(zunda::page_call_allowed(table(), "plugin:window|title", "main"));
  EXPECT_FALSE(zunda::page_call_allowed(empty, "plugin:window|title", "main"));
}

TEST(Permissions, GlobPatterns) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  // The pattern must cover the whole text: "*" takes any run, even an empty one, and "?" exactly
  // one character, so "m?in" fails on "min". In "*a*b" against "xaab" the stars can take "x" and
  // "a"; "xaba" fails because nothing in the pattern can take the "a" after the last "b".
  const Case cases[] = {
      {"main", "main", true},  {"main", "mai", false},   {"main", "mainx", false},
      {"*", "", true},         {"*", "any", true},       {"m*n", "main", true},
      {"m*n", "mainx", false}, {"m?in", "main", true},   {"m?in", "min", false},
      {"*a*b", "xaab", true},  {"*a*b", "xaba", false},  {"", "", true},
      {"", "x", false},        {"**", "x", true},
  };
  for (const Case& c : cases) EXPECT_EQ(zunda::glob_match(c.pattern, c.text), c.match) << c.pattern << " " << c.text;
}

}  // namespace
