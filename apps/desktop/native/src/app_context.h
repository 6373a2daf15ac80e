// The application context: identity, window, build settings, permission table and
// the embedded page, all compiled in and built once on the context thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets.h"
#include "permissions.h"

namespace zunda {

struct SemVer {
  int major = 0, minor = 0, patch = 0;
  std::string text() const;
};

struct Identity {
  std::string product_name;
  SemVer version;
  std::string identifier;
};

struct PackageInfo {
  std::string product_name, authors, description, package_name;
  SemVer version;
};

struct WindowSettings {
  std::string label, title, url;
  int width = 0, height = 0, min_width = 0, min_height = 0;
  bool center = false, resizable = true, maximizable = true, minimizable = true, closable = true;
  bool decorations = true, visible = true, focus = true, zoom_hotkeys_enabled = false;
  bool incognito = false, drag_drop_enabled = true;
};

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // 8-bit RGBA, row by row
};

struct AppContext {
  Identity identity;
  PackageInfo package;
  std::vector<WindowSettings> windows;       // exactly "main"
  std::string dev_url;                       // the development server, port 1420
  std::vector<std::string> icon_files;       // packaging icon list, in order
  std::optional<RgbaImage> default_window_icon;
  PermissionTable permissions;
  std::unique_ptr<AssetProvider> assets;
};

AppContext generate_app_context(AssetProvider provider);

}  // namespace zunda
