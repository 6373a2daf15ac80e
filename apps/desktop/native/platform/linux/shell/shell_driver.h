// What a test driver of the window is given: the view and the window once they
// exist, and every page load that finishes.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/shell.h"

namespace zunda::platform {

class ShellDriver {
 public:
  virtual ~ShellDriver() = default;
  virtual void attach(WebKitWebView* view, GtkWidget* window) = 0;
  virtual void page_loaded() = 0;
};

}  // namespace zunda::platform
