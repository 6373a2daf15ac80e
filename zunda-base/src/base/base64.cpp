// Base64 encoding and the canonical decoder.
#include "base/base64.h"

#include <sodium.h>

#include <array>
#include <cstdint>

namespace zunda {

namespace {

constexpr unsigned char kNotSymbol = 0xFF;

constexpr std::array<unsigned char, 256> symbol_values() {
  std::array<unsigned char, 256> table{};
  for (auto& v : table) v = kNotSymbol;
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i)
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<unsigned char>(i);
  return table;
}

constexpr auto kValues = symbol_values();

Error invalid_symbol(unsigned char byte, std::size_t offset) {
  return fail("Invalid symbol " + std::to_string(byte) + ", offset " + std::to_string(offset) + ".");
}

}  // namespace

std::string encode_b64(const unsigned char* bytes, std::size_t size) {
  std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating NUL that libsodium counts in
  return out;
}

std::string encode_b64(std::string_view bytes) {
  return encode_b64(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

Result<std::string> decode_b64(std::string_view text) {
  // Padding may start only at the third or fourth place of a quad, and nothing
  // but padding may follow it; a misplaced "=" is named as the bad symbol.
  std::size_t symbols = 0;
  std::size_t pads = 0;
  std::size_t first_pad = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '=') {
      if (i % 4 < 2) return invalid_symbol('=', pads > 0 ? first_pad : i);
      if (pads == 0) first_pad = i;
      ++pads;
      continue;
    }
    if (pads > 0) return invalid_symbol('=', first_pad);
    if (kValues[byte] == kNotSymbol) return invalid_symbol(byte, i);
    ++symbols;
  }
  const std::size_t tail = symbols % 4;
  if (tail == 1) return fail("Invalid input length: " + std::to_string(symbols));
  if (pads != (tail == 0 ? 0 : 4 - tail)) return fail("Invalid padding");

  std::string out;
  out.reserve(symbols / 4 * 3 + 2);
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < symbols; ++i) {
    acc = (acc << 6) | kValues[static_cast<unsigned char>(text[i])];
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) {
    return fail("Invalid last symbol " + std::to_string(static_cast<unsigned char>(text[symbols - 1])) +
                ", offset " + std::to_string(symbols - 1) + ".");
  }
  return out;
}

}  // namespace zunda
