#include "app/base64.h"

#include <string>

namespace zunda {

namespace {

int symbol_value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

Result<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  // A byte outside the alphabet is reported first, wherever it stands.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c != '=' && symbol_value(c) < 0)
      return fail("Invalid symbol " + std::to_string(c) + ", offset " + std::to_string(i) + ".");
  }
  const std::size_t symbols = std::min(text.find('='), text.size());
  if (symbols % 4 == 1) return fail("Invalid input length: " + std::to_string(symbols));
  // Padding: only '=' after the first one, and exactly as many as complete the group.
  const std::size_t padding = text.size() - symbols;
  if (text.find_first_not_of('=', symbols) != std::string_view::npos) return fail("Invalid padding");
  const std::size_t needed = symbols % 4 == 0 ? 0 : 4 - symbols % 4;
  if (padding != needed) return fail("Invalid padding");

  std::vector<std::uint8_t> out;
  out.reserve(symbols / 4 * 3 + 2);
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < symbols; ++i) {
    acc = (acc << 6) | static_cast<std::uint32_t>(symbol_value(static_cast<unsigned char>(text[i])));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  // The bits left over in the last symbol must be zero.
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) {
    const auto last = static_cast<unsigned char>(text[symbols - 1]);
    return fail("Invalid last symbol " + std::to_string(last) + ", offset " + std::to_string(symbols - 1) + ".");
  }
  return out;
}

}  // namespace zunda
