// Base64 as the page and the phone link write it: the standard alphabet with "="
// padding. The decoder takes canonical text only (exact padding, no stray bits in
// the last symbol, no white space) and names the first fault it meets in the
// decoder's own words.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"

namespace zunda {

std::string encode_b64(std::string_view bytes);
std::string encode_b64(const unsigned char* bytes, std::size_t size);
// Appends the Base64 of bytes to out, written in place.
void append_b64(std::string& out, std::string_view bytes);

// How a "=" standing where no padding may stand is named: the phone link names
// it as the bad symbol it is, save_download as bad padding (its callers know
// these texts and the two have never agreed).
enum class MisplacedPad { symbol, padding };

// The decoded bytes, or "Invalid symbol {}, offset {}.", "Invalid input length: {}",
// "Invalid last symbol {}, offset {}." or "Invalid padding".
Result<std::string> decode_b64(std::string_view text, MisplacedPad misplaced = MisplacedPad::symbol);

}  // namespace zunda
