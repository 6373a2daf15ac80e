// The compiled-in configuration of the program, built once at start-up.
#include "app/app_context.h"

#include "app/window_icon.h"

namespace zunda {
namespace {

// Fills one AppContext from constants, the decoded icon and the permission table, and takes over
// the caller's asset provider. The window starts from the WindowSettings defaults and overrides a
// few; find_window looks it up by label.
constexpr std::string_view kProductName = "ZADAZ Ovoderuziv";
constexpr SemVer kVersion = parse_semver("0.1.2");

WindowSettings main_window() {
  WindowSettings w;
  w.label = "main";
  w.title = std::string(kProductName);
  w.url = "index.html";
  w.width = 1280;
  w.height = 800;
  w.min_width = 960;
  w.min_height = 640;
  w.center = true;
  return w;
}

}  // namespace

std::string SemVer::text() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

AppContext generate_app_context(AssetProvider provider) {
  AppContext c;
  c.identity = {std::string(kProductName), kVersion, "com.revideduvaravaredirere.zunda.desktop"};
  c.package = {.product_name = std::string(kProductName), .authors = "", .description = "",
               .package_name = "zunda-desktop", .version = kVersion};
  c.windows.push_back(main_window());
  c.dev_url = "http://localhost:1420/";
  c.frontend_dist = "../dist";
  c.icon_files = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.ico"};
  c.default_window_icon = load_default_window_icon();
  c.permissions = build_permission_table();
  // The provider moves to the heap, so its address stays the same when the context itself is
  // moved.
  c.assets = std::make_unique<AssetProvider>(std::move(provider));
  return c;
}

// The result points into context.windows, so changing that vector can invalidate it. The first
// match wins.
const WindowSettings* find_window(const AppContext& context, std::string_view label) {
  for (const WindowSettings& w : context.windows)
    if (w.label == label) return &w;
  return nullptr;
}

}  // namespace zunda
