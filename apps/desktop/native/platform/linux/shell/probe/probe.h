// Test-only driver of the window: the window tests drop numbered scripts into a
// folder ("1.js", "2.js", ...); each runs in the page as an async function body
// and its result lands beside it ("1.json"). A file "quit" closes the window.
// Built only into the window tests' program, zadaz-ovoderuziv-probe.
#pragma once

#include <string>

#include "shell_driver.h"

namespace zunda::platform {

class Probe : public ShellDriver {
 public:
  explicit Probe(std::string dir) : dir_(std::move(dir)) {}
  void attach(WebKitWebView* view, GtkWidget* window) override;
  void page_loaded() override;

 private:
  static gboolean tick(gpointer self);
  void run_next();
  void write_result(int step, const std::string& json);

  std::string dir_;
  WebKitWebView* view_ = nullptr;
  GtkWidget* window_ = nullptr;
  int loads_ = 0;
  int next_step_ = 1;
  bool running_ = false;
};

}  // namespace zunda::platform
