// The shell's page scripts: JavaScript files beside the shell (bridge.js, ...),
// embedded at build time as the page is. What a script needs of this start is
// named in it by a mark in capitals (PAGE_ORIGIN), put in as a JSON string, so
// that no value can end its string and run as code.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/result.h"

namespace zunda::platform {

struct ScriptValue {
  std::string_view mark;  // as the script writes it, once
  std::string_view text;
};

// The script with each mark replaced by its value; an error when the script is
// not embedded or a mark is not in it exactly once.
Result<std::string> page_script(std::string_view file, std::initializer_list<ScriptValue> values);

}  // namespace zunda::platform
