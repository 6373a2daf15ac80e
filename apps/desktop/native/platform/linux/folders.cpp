// Known folders on Linux: the XDG base and user directories stand in for the
// roaming application-data and Downloads folders.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "app/platform.h"
#include "platform/files.h"

namespace zunda::platform {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> home() { return absolute_env("HOME"); }

// XDG_DOWNLOAD_DIR from user-dirs.dirs, with "$HOME/" expanded.
std::optional<fs::path> xdg_user_download_dir(const fs::path& config, const fs::path& home_dir) {
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_DOWNLOAD_DIR=";
    if (line.rfind(key, 0) != 0) continue;
    std::string v = line.substr(key.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0) return home_dir / fs::path(v.substr(5)).relative_path();
    if (!v.empty() && v[0] == '/') return fs::path(v);
  }
  return std::nullopt;
}

// base/<identifier>/<leaf>, made and left to the user alone (mode 0700, its
// parent too); what names the folder in the error texts.
Result<fs::path> private_app_folder(const fs::path& base, const std::string& identifier, const char* leaf,
                                    const std::string& what) {
  const fs::path dir = base / identifier / leaf;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fail("no se pudo crear la carpeta de " + what + " " + dir.string() + ": " + ec.message());
  ::chmod((base / identifier).c_str(), 0700);
  if (::chmod(dir.c_str(), 0700) != 0)
    return fail("no se pudo dejar la carpeta de " + what + " " + dir.string() + " solo para el usuario: " +
                std::strerror(errno));
  return dir;
}

}  // namespace

Result<fs::path> roaming_app_data_dir() {
  if (auto c = absolute_env("XDG_CONFIG_HOME")) return *c;
  if (auto h = home()) return *h / ".config";
  return fail("unknown path");
}

Result<fs::path> downloads_dir() {
  auto h = home();
  if (!h) return fail("unknown path");
  auto config = roaming_app_data_dir();
  if (config) {
    if (auto d = xdg_user_download_dir(*config, *h)) return *d;
  }
  return *h / "Downloads";
}

Result<std::optional<fs::path>> web_storage_dir(const std::string& identifier) {
  const std::optional<fs::path> data = user_data_home();
  if (!data) return std::optional<fs::path>();
  // Local storage holds the collection keys: only the user may read it.
  auto dir = private_app_folder(*data, identifier, "webview", "datos de la página");
  if (!dir) return std::move(dir).take_error();
  return std::optional<fs::path>(std::move(*dir));
}

Result<std::optional<fs::path>> web_cache_dir(const std::string& identifier) {
  std::optional<fs::path> cache = absolute_env("XDG_CACHE_HOME");
  if (!cache) {
    auto h = home();
    if (!h) return std::optional<fs::path>();
    cache = *h / ".cache";
  }
  auto dir = private_app_folder(*cache, identifier, "webview", "caché de la página");
  if (!dir) return std::move(dir).take_error();
  // Earlier builds kept the cache among the user's data, where a backup would
  // carry it; it holds nothing the user needs.
  if (const std::optional<fs::path> data = user_data_home()) {
    std::error_code ignored;
    fs::remove_all(*data / identifier / "webview-cache", ignored);
  }
  return std::optional<fs::path>(std::move(*dir));
}

Result<fs::path> temporary_web_storage_dir() {
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec) return fail(ec.message());
  std::string pattern = (temp / "zunda-webview-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return fail(std::strerror(errno));
  const fs::path dir = fs::path(pattern) / "webview";
  if (::mkdir(dir.c_str(), 0700) != 0) {
    const std::string text = std::strerror(errno);
    fs::remove_all(pattern, ec);
    return fail(text);
  }
  return dir;
}

}  // namespace zunda::platform
