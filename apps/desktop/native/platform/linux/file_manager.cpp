// Showing a saved file: the desktop's file manager is asked over D-Bus
// (org.freedesktop.FileManager1.ShowItems) with the file's URI; when none
// answers, the folder holding it (or, for a path that is gone, the nearest one
// that is there) is opened with its default application. No
// shell and no command line is involved, so no text of the path can become an
// argument.
#include <gio/gio.h>

#include <memory>
#include <string>

#include "app/platform.h"

namespace zunda::platform {

namespace {

struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
struct GFree {
  void operator()(gchar* p) const { g_free(p); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;
using TextPtr = std::unique_ptr<gchar, GFree>;

constexpr int kShowItemsTimeoutMs = 3000;

bool show_items(const std::string& uri) {
  GError* raw = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
  ErrorPtr error(raw);
  if (bus == nullptr) return false;
  const gchar* uris[] = {uri.c_str(), nullptr};
  raw = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, kShowItemsTimeoutMs,
      nullptr, &raw);
  error.reset(raw);
  g_object_unref(bus);
  if (reply == nullptr) return false;
  g_variant_unref(reply);
  return true;
}

}  // namespace

Status reveal_in_file_manager(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return fail(ec.message());
  absolute = absolute.lexically_normal();

  GError* raw = nullptr;
  TextPtr uri(g_filename_to_uri(absolute.c_str(), nullptr, &raw));
  ErrorPtr error(raw);
  if (!uri) return fail(error ? error->message : "ruta inválida");
  if (show_items(uri.get())) return ok_status();

  // A path that is gone still opens a window, on the nearest folder that is there.
  std::filesystem::path folder = absolute.has_filename() ? absolute.parent_path() : absolute;
  while (!std::filesystem::is_directory(folder, ec) && folder.has_relative_path()) folder = folder.parent_path();
  raw = nullptr;
  TextPtr folder_uri(g_filename_to_uri(folder.c_str(), nullptr, &raw));
  error.reset(raw);
  if (!folder_uri) return fail(error ? error->message : "ruta inválida");
  raw = nullptr;
  const gboolean launched = g_app_info_launch_default_for_uri(folder_uri.get(), nullptr, &raw);
  error.reset(raw);
  if (!launched) return fail(error ? error->message : "no se pudo abrir la carpeta");
  return ok_status();
}

}  // namespace zunda::platform
