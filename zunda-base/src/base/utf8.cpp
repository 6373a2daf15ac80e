/*
 * Walks text one UTF-8 sequence at a time. A single step function judges the bytes at an index and
 * reports a kind, a length and a code point. The other functions build on it and differ in how
 * they treat an ill-formed part: return 0, stop with a sentence, or put U+FFFD in its place. A
 * step's length is at least 1, so the loops that advance by it end.
 */
#include "base/utf8.h"

#include <cstdint>

namespace zunda {

Utf8Step utf8_step(std::string_view text, std::size_t i) {
  const auto b = static_cast<std::uint8_t>(text[i]);
  if (b < 0x80) return {Utf8Step::Kind::well_formed, 1, b};
  std::size_t width = 0;
  // The range of the second byte; it is what rules out overlong forms,
  // surrogates and code points past U+10FFFF.
  std::uint8_t lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    width = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    width = 3;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    width = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return {Utf8Step::Kind::invalid, 1, 0};
  }
  // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for widths 2, 3 and 4. E2 82
  // AC starts as 2, then grows to 0x82 and 0x20AC.
  unsigned cp = b & (0xFFu >> (width + 1));
  for (std::size_t k = 1; k < width; ++k) {
    if (i + k >= text.size()) return {Utf8Step::Kind::incomplete, k, 0};
    const auto c = static_cast<std::uint8_t>(text[i + k]);
    const bool fits = k == 1 ? (c >= lo && c <= hi) : (c & 0xC0) == 0x80;
    // The byte that doesn't fit is not counted, so the next step reads it afresh: E2 82 41 gives
    // length 2, then a well-formed A.
    if (!fits) return {Utf8Step::Kind::invalid, k, 0};
    cp = (cp << 6) | (c & 0x3Fu);
  }
  return {Utf8Step::Kind::well_formed, width, cp};
}

std::size_t utf8_sequence(std::string_view text, std::size_t i, unsigned& code_point) {
  const Utf8Step step = utf8_step(text, i);
  if (step.kind != Utf8Step::Kind::well_formed) return 0;
  code_point = step.code_point;
  return step.length;
}

std::optional<std::string> utf8_error(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step step = utf8_step(text, i);
    switch (step.kind) {
      case Utf8Step::Kind::well_formed:
        i += step.length;
        break;
      case Utf8Step::Kind::invalid:
        return "invalid utf-8 sequence of " + std::to_string(step.length) + " bytes from index " +
               std::to_string(i);
      case Utf8Step::Kind::incomplete:
        return "incomplete utf-8 byte sequence from index " + std::to_string(i);
    }
  }
  return std::nullopt;
}

std::string utf8_lossy(std::string_view text) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step step = utf8_step(text, i);
    if (step.kind == Utf8Step::Kind::well_formed) out.append(text.substr(i, step.length));
    else out += kReplacement;
    i += step.length;
  }
  return out;
}

}  // namespace zunda
