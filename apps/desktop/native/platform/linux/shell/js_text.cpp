// JavaScriptCore's UTF-8 ends a text at a surrogate standing alone, so that a
// name would be cut short there; the text is made well-formed first.
#include "js_text.h"

#include "platform/glib_owners.h"

namespace zunda::platform {

std::string property_string(JSCValue* object, const char* name) {
  ObjectPtr<JSCValue> v(jsc_value_object_get_property(object, name));
  if (!v || !jsc_value_is_string(v.get())) return {};
  ObjectPtr<JSCValue> whole(jsc_value_object_invoke_method(v.get(), "toWellFormed", G_TYPE_NONE));
  if (!whole || !jsc_value_is_string(whole.get())) return {};
  GBytes* bytes = jsc_value_to_string_as_bytes(whole.get());
  if (bytes == nullptr) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string out(data != nullptr ? data : "", size);
  g_bytes_unref(bytes);
  return out;
}

}  // namespace zunda::platform
