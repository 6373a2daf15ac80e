// Bytes read as UTF-8 text, with U+FFFD for what is not.
#pragma once

#include <string>
#include <string_view>

namespace zunda {

// Valid sequences are kept; each maximal ill-formed part becomes one U+FFFD.
std::string utf8_lossy(std::string_view in);

}  // namespace zunda
