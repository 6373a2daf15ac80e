/*
 * Turns a requested download name into names to try on disk. The name is cleaned first, then split
 * once at its last full stop, and candidate_name puts the parts back together with a growing
 * counter.
 */
#include "app/file_names.h"

#include <string>

#include "base/utf8.h"

namespace zunda {

namespace {

constexpr std::string_view kForbiddenNameChars = "\\/:*?\"<>|";

}  // namespace

std::string sanitize_file_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    unsigned cp = 0;
    const std::size_t len = utf8_sequence(name, i, cp);
    if (len == 0) {
      // Not text: kept as the byte it is (the command's argument is always UTF-8).
      out += name[i++];
      continue;
    }
    const bool control = cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F);
    // The cp < 0x80 test must come before the cast: U+013A cut to one byte would be 0x3A and pass
    // for a colon.
    const bool forbidden = cp < 0x80 && kForbiddenNameChars.find(static_cast<char>(cp)) != std::string_view::npos;
    if (control || forbidden) out += '_';
    else out.append(name.substr(i, len));
    i += len;
  }
  return out;
}

NameParts split_file_name(std::string_view name) {
  // Only the last full stop counts: "a.tar.gz" gives "a.tar" and ".gz", so counter 1 yields "a.tar
  // (1).gz".
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {std::string(name), ""};
  return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

std::string candidate_name(const NameParts& parts, std::uint64_t counter) {
  if (counter == 0) return parts.stem + parts.extension;
  return parts.stem + " (" + std::to_string(counter) + ")" + parts.extension;
}

}  // namespace zunda
