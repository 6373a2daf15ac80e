/*
 * Fills the application context from constants written here, adds the permission table, and copies
 * the given asset provider to the heap, where the context is its only owner.
 */
#include "app_context.h"

namespace zunda {

std::string SemVer::text() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

AppContext generate_app_context(AssetProvider provider) {
  AppContext c;
  c.identity = {"ZADAZ Ovoderuziv", {0, 1, 2}, "com.revideduvaravaredirere.zunda.desktop"};
  WindowSettings w;
  w.label = "main"; w.title = "ZADAZ Ovoderuziv"; w.url = "index.html";
  w.width = 1280; w.height = 800; w.min_width = 960; w.min_height = 640; w.center = true;
  c.windows.push_back(w);
  c.dev_url = "http://localhost:1420/";
  c.permissions = build_permission_table();
  c.assets = std::make_unique<AssetProvider>(provider);
  return c;
}

}  // namespace zunda
