// UTF-8 checking for text read back from the database file, which may hold
// bytes that some other program wrote.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zunda {

// Nothing when text is valid UTF-8, else the decoding error as a sentence:
// "invalid utf-8 sequence of N bytes from index I" or
// "incomplete utf-8 byte sequence from index I".
std::optional<std::string> utf8_error(std::string_view text);

}  // namespace zunda
