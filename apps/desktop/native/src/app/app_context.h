// The application context: identity, window, build settings, permission table and
// the embedded page, all compiled in and built once on the context thread. Nothing
// in it comes from a file or the environment.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/assets.h"
#include "app/permissions.h"
#include "app/rgba_image.h"

namespace zunda {

struct SemVer {
  int major = 0, minor = 0, patch = 0;  // no pre-release part, no build metadata
  std::string text() const;
};

// Reads "major.minor.patch" at compile time, so a bad version text fails the build.
consteval SemVer parse_semver(std::string_view text) {
  SemVer v;
  int* parts[] = {&v.major, &v.minor, &v.patch};
  std::size_t i = 0;
  for (int n = 0; n < 3; ++n) {
    if (n > 0) {
      if (i >= text.size() || text[i] != '.') throw "version: falta un punto";
      ++i;
    }
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') *parts[n] = *parts[n] * 10 + (text[i++] - '0');
    if (i == start || (i - start > 1 && text[start] == '0')) throw "version: número inválido";
  }
  if (i != text.size()) throw "version: texto sobrante";
  return v;
}

struct Identity {
  std::string product_name;
  SemVer version;
  std::string identifier;               // the application's folder under the roaming folder
};

struct PackageInfo {
  std::string product_name, authors, description, package_name;
  SemVer version;
};

// Sizes in device-independent pixels. Members not listed keep the shell's defaults.
struct WindowSettings {
  std::string label, title, url;
  int width = 800, height = 600, min_width = 0, min_height = 0;
  std::optional<int> x, y, max_width, max_height;
  bool create = true, center = false;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool decorations = true, visible = true, focus = true, focusable = true, shadow = true;
  bool fullscreen = false, maximized = false;
  bool always_on_top = false, always_on_bottom = false, skip_taskbar = false;
  bool transparent = false, content_protected = false;
  bool zoom_hotkeys_enabled = false;
  bool incognito = false;                 // storage kept between starts
  bool drag_drop_enabled = true;
  bool browser_extensions_enabled = false, general_autofill_enabled = true;
  bool use_https_scheme = false;
  std::optional<std::string> user_agent, background_color, theme, data_directory, proxy_url;
};

struct SecuritySettings {
  std::optional<std::string> csp, dev_csp;  // none: pages go out without a policy
  bool global_script_object = false;        // the page has only the invoke hook
  bool freeze_prototype = false;
};

struct AppContext {
  Identity identity;
  PackageInfo package;
  std::vector<WindowSettings> windows;       // exactly "main"
  SecuritySettings security;
  std::string dev_url;                       // the development server, port 1420
  std::string frontend_dist;                 // the built page folder, for the build only
  std::vector<std::string> icon_files;       // packaging icon list, in order
  std::optional<RgbaImage> default_window_icon;        // none when it cannot be decoded
  PermissionTable permissions;
  std::unique_ptr<AssetProvider> assets;
};

// Moves the provider into the context; has no failure of its own.
AppContext generate_app_context(AssetProvider provider);

// The settings of the window with that label, or none.
const WindowSettings* find_window(const AppContext& context, std::string_view label);

}  // namespace zunda
