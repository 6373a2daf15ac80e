// Base64 of the wire: the standard alphabet with "=" padding. The decoder takes
// canonical text only (exact padding, no stray bits in the last symbol) and
// names the first fault it meets in the decoder's own words.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace zunda {

std::string encode_b64(std::string_view bytes);
std::string encode_b64(const unsigned char* bytes, std::size_t size);

// The decoded bytes, or "Invalid symbol {}, offset {}.", "Invalid input length: {}",
// "Invalid last symbol {}, offset {}." or "Invalid padding".
Result<std::string> decode_b64(std::string_view text);

}  // namespace zunda
