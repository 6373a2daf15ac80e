// The desktop web-view shell on Linux: a GTK window with a WebKitGTK view, the
// page served in-process from the zunda:// origin, and commands carried over a
// script message handler with replies. A request without this start's invoke
// key, or from a document outside the page's origin, runs nothing. Commands
// run one at a time, in the order they came, on one worker thread, and their
// answers come back through the main loop, so the window never waits on a
// command.
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif
#include <sodium.h>
#include <webkit2/webkit2.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/command_queue.h"
#include "app/platform.h"
#include "app/dispatch.h"
#include "app/shell.h"
#include "base/random.h"
#include "base/sodium_ready.h"
#include "js_text.h"
#include "page_scripts.h"
#include "platform/glib_owners.h"
#include "shell_driver.h"

namespace zunda::platform {
namespace {

// A folder removed with everything in it when its owner goes.
struct TemporaryFolder {
  std::filesystem::path path;
  explicit TemporaryFolder(std::filesystem::path p) : path(std::move(p)) {}
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

struct Shell {
  AppContext context;
  ShellHooks hooks;
  std::string invoke_key;   // hex of 32 random bytes; only in the injected script
  std::string page_origin;  // zunda://localhost, or the development server
  std::string start_url;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  std::shared_ptr<ShellDriver> driver;  // test builds only
  bool setup_failed = false;
  std::string setup_error;
  std::optional<TemporaryFolder> temporary_storage;  // a run without a user folder for the page's data or cache
  // Last, so its work has finished before anything it reaches goes away.
  std::unique_ptr<CommandQueue> commands;
};

// WebKit measures the page's memory on the page's own thread, by reading its
// process's whole memory map: with a year of records shown that holds the page
// 15-100 ms. Its limits stay WebKit's own; it looks every five minutes instead
// of every 30 seconds.
constexpr double kMemoryCheckSeconds = 300;

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Same origin: the URL is the origin itself or continues with a path, query or fragment.
bool on_origin(std::string_view url, std::string_view origin) {
  if (!starts_with(url, origin)) return false;
  if (url.size() == origin.size()) return true;
  const char next = url[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

// --- the page's local origin -------------------------------------------------

struct PendingAsset {
  ObjectPtr<WebKitURISchemeRequest> request;
  AssetAnswer answer;
};

gboolean finish_asset(gpointer data) {
  std::unique_ptr<PendingAsset> p(static_cast<PendingAsset*>(data));
  GBytes* bytes = g_bytes_new(p->answer.body.data(), p->answer.body.size());
  ObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);  // the stream holds its own reference
  ObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(p->answer.body.size())));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(p->answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), p->answer.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [k, v] : p->answer.headers) soup_message_headers_append(headers, k.c_str(), v.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(p->request.get(), response.get());
  return G_SOURCE_REMOVE;
}

AssetAnswer failed_asset() {
  AssetAnswer answer;
  answer.status = 500;
  answer.content_type = "text/plain";
  return answer;
}

// Lookup and Brotli decoding run on a worker thread; the answer goes back on the
// main loop. When no thread can be had the request is answered as a failure.
void on_page_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  g_object_ref(request);
  std::string url = webkit_uri_scheme_request_get_uri(request);
  const AssetProvider* provider = shell->context.assets.get();
  std::string origin(kPageOrigin);
  Status started = start_detached_thread(
      "page-asset", kCommandWorkerStack, [request, url = std::move(url), provider, origin = std::move(origin)] {
        auto* pending = new PendingAsset{ObjectPtr<WebKitURISchemeRequest>(request), {}};
        try {
          pending->answer = answer_asset_request(*provider, url, origin);
        } catch (...) {
          pending->answer = failed_asset();
        }
        g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, finish_asset, pending, nullptr);
      });
  if (!started) finish_asset(new PendingAsset{ObjectPtr<WebKitURISchemeRequest>(request), failed_asset()});
}

// --- the command bridge --------------------------------------------------------

// A command checked and ready to run, or the answer that ends it at once.
struct Checked {
  std::optional<Result<std::string>> answer;
  std::string cmd;
  std::string args;
};

// A message with this start's invoke key, while the view shows the page's origin.
bool from_the_page(const Shell& shell, JSCValue* message) {
  if (!jsc_value_is_object(message)) return false;
  const std::string key = property_string(message, "key");
  if (key.size() != shell.invoke_key.size() ||
      sodium_memcmp(key.data(), shell.invoke_key.data(), key.size()) != 0)
    return false;
  const char* uri = webkit_web_view_get_uri(shell.view);
  return uri != nullptr && on_origin(uri, shell.page_origin);
}

Checked check_message(Shell& shell, JSCValue* message) {
  Checked out;
  if (!from_the_page(shell, message)) {
    out.answer = fail("llamada rechazada");
    return out;
  }
  out.cmd = property_string(message, "cmd");
  out.args = property_string(message, "args");
  if (out.args.empty()) out.args = "{}";
  // Built-in shell operations are named "plugin:<area>|<command>" and always checked
  // against the grants; this host offers none of them beyond the check itself.
  if (starts_with(out.cmd, "plugin:")) {
    if (!operation_allowed(shell.context.permissions, out.cmd, shell.context.windows.front().label))
      out.answer = fail(out.cmd + " not allowed");
    else
      out.answer = fail("Command " + out.cmd + " not found");
  }
  return out;
}

// One answer on its way back to the page; it is handed over on the main loop.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  ObjectPtr<JSCContext> context;
  std::string text;
};

gboolean finish_reply(gpointer data) {
  std::unique_ptr<PendingReply> p(static_cast<PendingReply*>(data));
  ObjectPtr<JSCValue> text(jsc_value_new_string(p->context.get(), p->text.c_str()));
  webkit_script_message_reply_return_value(p->reply, text.get());
  webkit_script_message_reply_unref(p->reply);
  return G_SOURCE_REMOVE;
}

gboolean on_message_with_reply(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                               gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  auto* pending = new PendingReply{webkit_script_message_reply_ref(reply),
                                   ObjectPtr<JSCContext>(JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)))),
                                   std::string()};
  Checked checked;
  try {
    checked = check_message(*shell, message);
  } catch (const std::exception& e) {
    checked.answer = fail(e.what());
  } catch (...) {
    checked.answer = fail("error interno");
  }
  // A request refused here waits its turn too, so every answer leaves in the
  // order its request came; the reply goes back on the main loop.
  answer_in_turn(
      *shell->commands,
      [shell, checked = std::move(checked)]() -> Result<std::string> {
        if (checked.answer) return *checked.answer;
        return shell->hooks.invoke(shell->context, checked.cmd, checked.args);
      },
      [pending](std::string envelope) {
        pending->text = std::move(envelope);
        g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, finish_reply, pending, nullptr);
      });
  return TRUE;
}

// The command bridge: window.__zundaInvoke, in the page's own top window only,
// carrying this start's invoke key.
Result<std::string> bridge_script(const Shell& shell) {
  return page_script("bridge.js", {{"PAGE_ORIGIN", shell.page_origin}, {"INVOKE_KEY", shell.invoke_key}});
}

// --- navigation ----------------------------------------------------------------

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri != nullptr &&
      (on_origin(uri, shell->page_origin) || std::string_view(uri) == "about:blank")) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);  // no navigation off the page, no new windows
  }
  return TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  if (event == WEBKIT_LOAD_FINISHED && shell->driver) shell->driver->page_loaded();
}

// --- the window ------------------------------------------------------------------

void set_window_icon(GtkWindow* window, const std::optional<RgbaImage>& icon) {
  if (!icon || icon->width <= 0 || icon->height <= 0 ||
      icon->pixels.size() != static_cast<std::size_t>(icon->width) * icon->height * 4)
    return;
  auto* copy = new std::vector<std::uint8_t>(icon->pixels);
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(
      copy->data(), GDK_COLORSPACE_RGB, TRUE, 8, icon->width, icon->height, icon->width * 4,
      [](guchar*, gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, copy);
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
}

// The window's class is the application's identifier, apart from the program's
// name, so that the desktop finds the installed entry and icon for it: both
// halves of WM_CLASS on X11, and the app id on Wayland, which GTK takes from the
// program's name as the window is shown and which is named again right after.
void name_window_class(GtkWindow* window, const std::string& identifier) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_window_set_wmclass(window, identifier.c_str(), identifier.c_str());
  G_GNUC_END_IGNORE_DEPRECATIONS
#ifdef GDK_WINDOWING_WAYLAND
  g_signal_connect_data(
      window, "map",
      G_CALLBACK(+[](GtkWidget* widget, gpointer id) {
        GdkWindow* shown = gtk_widget_get_window(widget);
        if (shown != nullptr && GDK_IS_WAYLAND_WINDOW(shown))
          gdk_wayland_window_set_application_id(shown, static_cast<const char*>(id));
      }),
      g_strdup(identifier.c_str()), +[](gpointer id, GClosure*) { g_free(id); }, G_CONNECT_DEFAULT);
#endif
}

// The web view's cache: under the user's cache home, else in the run's
// temporary folder (made here when the page's data has a user folder), which
// goes at exit. It holds nothing the user needs.
Result<std::filesystem::path> cache_dir_for(Shell& shell) {
  auto cache = web_cache_dir(shell.context.identity.identifier);
  if (cache && *cache) return **cache;
  // Without any home the page's data line has already named the temporary folder.
  const bool said = shell.temporary_storage && cache;
  if (!shell.temporary_storage) {
    auto temporary = temporary_web_storage_dir();
    if (!temporary) return std::move(temporary).take_error();
    shell.temporary_storage.emplace(temporary->parent_path());
  }
  if (!said)
    std::cerr << "ZADAZ Ovoderuziv: "
              << (cache ? "no hay carpeta de caché del usuario (HOME y XDG_CACHE_HOME sin definir)" : cache.error())
              << "; la caché de la página va a la carpeta temporal " << shell.temporary_storage->path.string()
              << ", que se borra al salir.\n";
  return shell.temporary_storage->path / "webview-cache";
}

Status create_main_window(Shell& shell) {
  const WindowSettings& w = shell.context.windows.front();
  auto script = bridge_script(shell);
  if (!script) return std::move(script).take_error();
  auto storage = web_storage_dir(shell.context.identity.identifier);
  std::filesystem::path folder;
  if (storage && *storage) {
    folder = **storage;
  } else {
    // Without a user folder for it the program still runs; what the page
    // stores lasts one run, and standard error says why.
    const std::string why = storage ? "no hay carpeta de datos del usuario (HOME y XDG_DATA_HOME sin definir)"
                                    : storage.error();
    auto temporary = temporary_web_storage_dir();
    if (!temporary) return std::move(temporary).take_error();
    shell.temporary_storage.emplace(temporary->parent_path());
    std::cerr << "ZADAZ Ovoderuziv: " << why << "; los datos de la página se guardan en la carpeta temporal "
              << shell.temporary_storage->path.string() << ", que se borra al salir.\n";
    folder = std::move(*temporary);
  }
  const std::string data_dir = folder.string();
  auto cache_folder = cache_dir_for(shell);
  if (!cache_folder) return std::move(cache_folder).take_error();
  const std::string cache_dir = cache_folder->string();

  WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_poll_interval(memory, kMemoryCheckSeconds);
  WebKitWebContext* web_context = WEBKIT_WEB_CONTEXT(g_object_new(
      WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data_manager, "memory-pressure-settings", memory, nullptr));
  webkit_memory_pressure_settings_free(memory);
  g_object_unref(data_manager);
  webkit_web_context_set_cache_model(web_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // The page speaks es-CO whatever the process locale: dates, numbers and date fields follow it.
  const gchar* const languages[] = {"es-CO", nullptr};
  webkit_web_context_set_preferred_languages(web_context, languages);
  const std::string scheme(kPageScheme);
  webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), on_page_request, &shell, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* user_script = webkit_user_script_new(script->c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, user_script);
  webkit_user_script_unref(user_script);
  g_signal_connect(content, "script-message-with-reply-received::zunda", G_CALLBACK(on_message_with_reply), &shell);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "zunda", nullptr);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);

  shell.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager",
                                            content, "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  g_object_unref(web_context);
  g_signal_connect(shell.view, "decide-policy", G_CALLBACK(on_decide_policy), &shell);
  g_signal_connect(shell.view, "load-changed", G_CALLBACK(on_load_changed), &shell);

  shell.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(shell.window);
  gtk_window_set_title(window, w.title.c_str());
  gtk_window_set_default_size(window, w.width, w.height);
  GdkGeometry limits{};
  limits.min_width = w.min_width;
  limits.min_height = w.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window, w.resizable ? TRUE : FALSE);
  gtk_window_set_decorated(window, w.decorations ? TRUE : FALSE);
  gtk_window_set_position(window, w.center ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  gtk_window_set_role(window, w.label.c_str());
  set_window_icon(window, shell.context.default_window_icon);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(shell.view));
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { gtk_main_quit(); }), nullptr);
  name_window_class(window, shell.context.identity.identifier);
  webkit_web_view_load_uri(shell.view, shell.start_url.c_str());
  if (w.visible) {
    gtk_widget_show_all(shell.window);
    if (w.focus) gtk_window_present(window);
  }
  return ok_status();
}

gboolean run_setup(gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  Status s = shell->hooks.setup(shell->context);
  if (!s) {
    shell->setup_failed = true;
    shell->setup_error = s.error();
    gtk_main_quit();
  }
  return G_SOURCE_REMOVE;
}

// WebKit's helper processes still running for this program (a helper that has
// ended but is not yet reaped counts as ended).
int running_webkit_helpers() {
  int running = 0;
  const std::string self = std::to_string(::getpid());
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::ifstream file(entry.path() / "stat");
    std::string line;
    if (!std::getline(file, line)) continue;
    // pid (comm) state ppid ...: the name may hold spaces and brackets, so the fields follow the last one.
    const std::size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state, parent;
    rest >> state >> parent;
    if (parent == self && state != "Z" && line.compare(open + 1, 6, "WebKit") == 0) ++running;
  }
  return running;
}

// With the window gone, WebKit lets its helpers go only while the main loop
// runs, and the storage helper writes the page's last local data as it ends.
// The program waits for that, a few seconds at most, so that nothing is
// written after it exits or after its temporary storage is removed.
void let_webkit_helpers_finish() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (running_webkit_helpers() > 0 && std::chrono::steady_clock::now() < until) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(10'000);
  }
}

}  // namespace

Result<int> run_shell(AppContext context, ShellHooks hooks, const ShellOptions& options) {
  if (Status s = start_sodium(); !s) return std::move(s).take_error();
  // The program's name, which a screen reader announces and the window's
  // client leader carries, is the product's. The class stays the identifier
  // (create_main_window); GTK's start-up would set it from the program's name.
  g_set_prgname(context.identity.product_name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return fail("no se pudo abrir la pantalla");
  gdk_set_program_class(context.identity.identifier.c_str());
  if (context.windows.empty()) return fail("no hay ventana configurada");

  auto shell = std::make_unique<Shell>();
  shell->commands = std::make_unique<CommandQueue>(kCommandWorkerStack);
  shell->context = std::move(context);
  shell->hooks = std::move(hooks);
  shell->invoke_key = random_hex(32);
#ifdef ZUNDA_DEV_SERVER
  shell->start_url = shell->context.dev_url;
  shell->page_origin = shell->context.dev_url.substr(0, shell->context.dev_url.find('/', 8));
#else
  shell->page_origin = std::string(kPageOrigin);
  shell->start_url = shell->page_origin + "/" + shell->context.windows.front().url;
#endif
  shell->driver = options.driver;

  if (Status s = create_main_window(*shell); !s) return std::move(s).take_error();
  if (shell->driver) shell->driver->attach(shell->view, shell->window);
  // The setup step runs once the loop is up and the window exists.
  g_idle_add(run_setup, shell.get());
  gtk_main();
  let_webkit_helpers_finish();
  shell->commands->wait_idle();
  if (shell->setup_failed) return fail(shell->setup_error);
  return 0;
}

}  // namespace zunda::platform
