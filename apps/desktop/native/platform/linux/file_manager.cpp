// Showing a saved file: the desktop's file manager is asked over D-Bus
// (org.freedesktop.FileManager1.ShowItems) with the file's URI; when none
// answers, the folder holding it (or, for a path that is gone, the nearest one
// that is there) is opened with its default application. No
// shell and no command line is involved, so no text of the path can become an
// argument. The asking runs on a thread of its own and the command waits for it
// a few seconds at most: a bus, a file manager or a folder that never answers
// must not hold up the commands queued behind this one.
#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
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

// The whole of a reveal waits this long at most; ShowItems less, so that the
// folder can still be opened within it when no file manager answers.
constexpr auto kRevealWait = std::chrono::seconds(3);
constexpr int kShowItemsTimeoutMs = 2500;
constexpr std::size_t kRevealStack = 1024 * 1024;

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

Status show_or_open(const std::filesystem::path& path) {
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

// Shared by the command and the thread that asks: whichever ends last frees it.
struct RevealOutcome {
  std::mutex mutex;
  std::condition_variable done;
  std::optional<Status> status;
};

}  // namespace

Status reveal_in_file_manager(const std::filesystem::path& path) {
  auto outcome = std::make_shared<RevealOutcome>();
  Status started = start_detached_thread("reveal", kRevealStack, [outcome, path] {
    Status status = show_or_open(path);
    std::lock_guard<std::mutex> lock(outcome->mutex);
    outcome->status = std::move(status);
    outcome->done.notify_all();
  });
  if (!started) return started;
  std::unique_lock<std::mutex> lock(outcome->mutex);
  if (!outcome->done.wait_for(lock, kRevealWait, [&] { return outcome->status.has_value(); }))
    return fail("El gestor de archivos no respondió a tiempo; la carpeta puede abrirse en unos momentos.");
  return std::move(*outcome->status);
}

}  // namespace zunda::platform
