// Checks shared by the record fuzz targets.
#pragma once

#include <cstdlib>
#include <string>

#include "json/json.h"

namespace zunda::fuzzing {

// A text field must have come from a JSON string: it writes out and reads back.
inline void check_text(const std::string& text) {
  auto back = json::parse(json::quote(text));
  if (!back || !back->is_string() || back->string() != text) std::abort();
}

}  // namespace zunda::fuzzing
