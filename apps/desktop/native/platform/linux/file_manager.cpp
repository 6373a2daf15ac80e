// Showing a saved file: the desktop's file manager is asked over D-Bus
// (org.freedesktop.FileManager1.ShowItems) with the file's URI; when none
// answers, the folder holding it (or, for a path that is gone, the nearest one
// that is there) is opened with its default application; an empty path opens
// the user's home. No shell and no command line is involved, so no text of the
// path can become an argument. The asking runs on a helper thread and the
// command waits for it a few seconds at most: a bus, a file manager or a
// folder that never answers must not hold up the commands queued behind it.
#include <gio/gio.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "app/platform.h"
#include "platform/files.h"
#include "platform/glib_owners.h"
#include "platform/helper_thread.h"
#include "platform/login_bus.h"

namespace zunda::platform {

namespace {

// The whole of a reveal waits this long at most; ShowItems less, so that the
// folder can still be opened within it when no file manager answers.
constexpr auto kRevealWait = std::chrono::seconds(3);
constexpr int kShowItemsTimeoutMs = 2500;

bool show_items(const std::string& uri) {
  Result<ObjectPtr<GDBusConnection>> bus = login_session_bus();
  if (!bus) return false;
  const gchar* uris[] = {uri.c_str(), nullptr};
  GVariant* reply = g_dbus_connection_call_sync(
      bus->get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, kShowItemsTimeoutMs,
      nullptr, nullptr);
  if (reply == nullptr) return false;
  g_variant_unref(reply);
  return true;
}

// Opens folder in the user's application for folders.
Status open_folder(const std::filesystem::path& folder) {
  GError* raw = nullptr;
  TextPtr uri(g_filename_to_uri(folder.c_str(), nullptr, &raw));
  if (!uri) return fail(take_error_text(raw, "ruta inválida"));
  if (!g_app_info_launch_default_for_uri(uri.get(), nullptr, &raw))
    return fail(take_error_text(raw, "no se pudo abrir la carpeta"));
  return ok_status();
}

Status show_or_open(const std::filesystem::path& path) {
  // An empty path names no file to select: the file manager opens where it
  // opens by itself, the user's home.
  if (path.empty()) {
    std::optional<std::filesystem::path> home = absolute_env("HOME");
    return open_folder(home ? *home : std::filesystem::path(g_get_home_dir()));
  }
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return fail(ec.message());
  absolute = absolute.lexically_normal();

  GError* raw = nullptr;
  TextPtr uri(g_filename_to_uri(absolute.c_str(), nullptr, &raw));
  if (!uri) return fail(take_error_text(raw, "ruta inválida"));
  if (show_items(uri.get())) return ok_status();

  // A path that is gone still opens a window, on the nearest folder that is there.
  std::filesystem::path folder = absolute.has_filename() ? absolute.parent_path() : absolute;
  while (!std::filesystem::is_directory(folder, ec) && folder.has_relative_path()) folder = folder.parent_path();
  return open_folder(folder);
}

}  // namespace

Status reveal_in_file_manager(const std::filesystem::path& path) {
  return ask_within<Unit>("reveal", kRevealWait, [path] { return show_or_open(path); },
                          "El gestor de archivos no respondió a tiempo; la carpeta puede abrirse en unos momentos.");
}

}  // namespace zunda::platform
