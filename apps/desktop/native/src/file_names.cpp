/*
 * Turns a proposed name into one without control or reserved characters, and builds numbered
 * variants of it. sequence_length is the strict UTF-8 decoder under both sanitize_file_name and
 * lossy_utf8, which differ in what they do with a bad byte: the first keeps it, the second
 * replaces it. split_file_name and candidate_name work as a pair, the first supplying the parts
 * the second joins.
 */
#include "file_names.h"

#include <string>

namespace zunda {

namespace {

constexpr std::string_view kForbiddenNameChars = "\\/:*?\"<>|";

// Length of the valid UTF-8 sequence at s[i], or 0 when none starts there.
std::size_t sequence_length(std::string_view s, std::size_t i, unsigned& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len;
  unsigned min;
  if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; min = 0x80; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 3; min = 0x800; }
  else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 4; min = 0x10000; }
  else return 0;
  if (i + len > s.size()) return 0;
  // Strips the length bits of the lead byte: for len 3 the mask is 0xFF >> 4 = 0x0F, so 0xE2
  // leaves 2.
  cp = b0 & (0xFFu >> (len + 1));
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Refuses overlong forms, surrogates and values past Unicode's end: E0 80 80 decodes to 0, below
  // the 0x800 that three bytes must reach.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::string sanitize_file_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    unsigned cp = 0;
    std::size_t len = sequence_length(name, i, cp);
    if (len == 0) {
      // Not text: kept as the byte it is (the command's argument is always UTF-8).
      out += name[i++];
      continue;
    }
    const bool control = cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F);
    // The cp < 0x80 test must come first, since the cast keeps only the low byte: U+013A would
    // otherwise pass for ':' (0x3A).
    const bool forbidden = cp < 0x80 && kForbiddenNameChars.find(static_cast<char>(cp)) != std::string_view::npos;
    if (control || forbidden) out += '_';
    else out.append(name.substr(i, len));
    i += len;
  }
  return out;
}

NameParts split_file_name(std::string_view name) {
  // The last dot decides and stays with the extension: "a.tar.gz" gives "a.tar" and ".gz", and
  // ".env" gives an empty stem.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {std::string(name), ""};
  return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

// Counter 0 is the plain name; "nota.pdf" with 2 becomes "nota (2).pdf".
std::string candidate_name(const NameParts& parts, std::uint64_t counter) {
  if (counter == 0) return parts.stem + parts.extension;
  return parts.stem + " (" + std::to_string(counter) + ")" + parts.extension;
}

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    unsigned cp = 0;
    const std::size_t len = sequence_length(bytes, i, cp);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      // Moves on by one byte only, so a cut-off E2 82 becomes two U+FFFD, where utf8_lossy gives
      // one.
      ++i;
    } else {
      out.append(bytes.substr(i, len));
      i += len;
    }
  }
  return out;
}

}  // namespace zunda
