// UTF-8, decoded one way everywhere. Two views of the same decoder: a checking
// one for text that must be valid (the database file, which may hold bytes some
// other program wrote; the phone link's lines; the JSON reader) and a lossy one
// for text shown as it comes (paths, web content), where each maximal ill-formed
// part of a sequence becomes one U+FFFD.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zunda {

// One sequence read at a position.
struct Utf8Step {
  enum class Kind { well_formed, invalid, incomplete };
  Kind kind;
  // The sequence's bytes; when ill-formed, the bytes of its maximal ill-formed
  // part (at least 1).
  std::size_t length;
  unsigned code_point;  // only when well formed
};

// Reads the sequence that starts at text[i] (i < text.size()).
Utf8Step utf8_step(std::string_view text, std::size_t i);

// The length of the well-formed sequence that starts at text[i] (1 to 4),
// with its code point, or 0 when none starts there.
std::size_t utf8_sequence(std::string_view text, std::size_t i, unsigned& code_point);

// Nothing when text is valid UTF-8, else the decoding error as a sentence:
// "invalid utf-8 sequence of N bytes from index I" or
// "incomplete utf-8 byte sequence from index I".
std::optional<std::string> utf8_error(std::string_view text);

// Valid sequences are kept; each maximal ill-formed part becomes one U+FFFD.
std::string utf8_lossy(std::string_view text);

}  // namespace zunda
