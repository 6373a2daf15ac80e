// Names of the files save_download writes: the cleaned name and the numbered
// candidates tried when a name is taken.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zunda {

// Replaces each of \ / : * ? " < > | and each control character (U+0000 to
// U+001F, U+007F to U+009F) by one "_". Nothing else changes.
std::string sanitize_file_name(std::string_view name);

// A cleaned name split at its last full stop; extension keeps the full stop.
struct NameParts {
  std::string stem;
  std::string extension;
};
NameParts split_file_name(std::string_view name);

// The candidate for a counter: 0 is the name itself, n is "stem (n)extension".
std::string candidate_name(const NameParts& parts, std::uint64_t counter);

}  // namespace zunda
