// Owners for what GLib hands over, each freeing it the way GLib asks, for every
// platform file that talks to GLib, GIO or a library built on them.
#pragma once

#include <glib-object.h>

#include <memory>
#include <string>
#include <string_view>

namespace zunda::platform {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};

template <class T>
using ObjectPtr = std::unique_ptr<T, GObjectUnref>;
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;
using TextPtr = std::unique_ptr<gchar, GFree>;

// The message of an error GLib gave (and which this frees), else otherwise.
inline std::string take_error_text(GError* raw, std::string_view otherwise) {
  ErrorPtr error(raw);
  return error && error->message ? std::string(error->message) : std::string(otherwise);
}

}  // namespace zunda::platform
