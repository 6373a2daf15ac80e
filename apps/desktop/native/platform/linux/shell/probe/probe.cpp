/*
 * Runs numbered scripts from a folder in the page, one after another, and writes each result back
 * there as a file. A timer on the main loop looks for the next script once a page has loaded, and
 * WebKit's completion callback, on the same loop, stores the reply and frees the way for the
 * following one. The state they share therefore needs no lock.
 */
#include "probe.h"

#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>

#include "app/dispatch.h"

namespace zunda::platform {
namespace fs = std::filesystem;

namespace {

void write_atomically(const fs::path& path, const std::string& text) {
  const fs::path tmp = path.string() + ".tmp";
  // The unnamed stream is closed at the end of this statement, so the text is flushed before the
  // rename shows it under its real name.
  std::ofstream(tmp, std::ios::binary) << text;
  std::error_code ec;
  fs::rename(tmp, path, ec);
}

struct StepCall {
  Probe* probe;
  int step;
};

}  // namespace

void Probe::attach(WebKitWebView* view, GtkWidget* window) {
  view_ = view;
  window_ = window;
  // The timer keeps a bare pointer, so the probe must outlive the loop's last tick.
  g_timeout_add(100, &Probe::tick, this);
}

void Probe::page_loaded() {
  ++loads_;
  write_atomically(fs::path(dir_) / "loaded", std::to_string(loads_));
}

gboolean Probe::tick(gpointer self) {
  auto* p = static_cast<Probe*>(self);
  if (fs::exists(fs::path(p->dir_) / "quit")) {
    gtk_widget_destroy(p->window_);
    return G_SOURCE_REMOVE;
  }
  if (!p->running_ && p->loads_ > 0) p->run_next();
  return G_SOURCE_CONTINUE;
}

void Probe::write_result(int step, const std::string& json) {
  write_atomically(fs::path(dir_) / (std::to_string(step) + ".json"), json);
}

void Probe::run_next() {
  const fs::path script = fs::path(dir_) / (std::to_string(next_step_) + ".js");
  // The step number stays as it is, so the next tick looks for the same file again.
  if (!fs::exists(script)) return;
  std::ifstream in(script, std::ios::binary);
  std::stringstream body;
  body << in.rdbuf();
  running_ = true;
  // The number is fixed here for the callback, which frees the call through its unique_ptr.
  auto* call = new StepCall{this, next_step_++};
  const std::string text = body.str();
  webkit_web_view_call_async_javascript_function(
      view_, text.c_str(), static_cast<gssize>(text.size()), nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<StepCall> c(static_cast<StepCall*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        Result<std::string> out = fail("error");
        if (value == nullptr) {
          if (error != nullptr) out = fail(error->message);
          if (error != nullptr) g_error_free(error);
        } else {
          // The script's value as JSON text; undefined has none and reads as null.
          char* json = jsc_value_to_json(value, 0);
          out = std::string(json != nullptr ? json : "null");
          g_free(json);
          g_object_unref(value);
        }
        c->probe->write_result(c->step, reply_envelope(out));
        // Cleared only after the result is written, so steps never overlap.
        c->probe->running_ = false;
      },
      call);
}

std::shared_ptr<ShellDriver> make_probe(std::string dir) { return std::make_shared<Probe>(std::move(dir)); }

}  // namespace zunda::platform
