// Base64 encoding (libsodium's) and the canonical decoder.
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

// The first byte that is neither a symbol nor "=" is named wherever it stands.
// When misplaced padding counts as a bad symbol, "=" may start only at the
// third or fourth place of a quad and nothing but "=" may follow it, and the
// first fault in reading order is named.
Status check_symbols(std::string_view text, MisplacedPad misplaced) {
  std::size_t pads = 0;
  std::size_t first_pad = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (misplaced == MisplacedPad::padding) {
      if (byte != '=' && kValues[byte] == kNotSymbol) return invalid_symbol(byte, i);
      continue;
    }
    if (byte == '=') {
      if (i % 4 < 2) return invalid_symbol('=', pads > 0 ? first_pad : i);
      if (pads == 0) first_pad = i;
      ++pads;
      continue;
    }
    if (pads > 0) return invalid_symbol('=', first_pad);
    if (kValues[byte] == kNotSymbol) return invalid_symbol(byte, i);
  }
  return ok_status();
}

}  // namespace

std::string encode_b64(const unsigned char* bytes, std::size_t size) {
  std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating NUL that libsodium counts in
  return out;
}

void append_b64(std::string& out, std::string_view bytes) {
  const std::size_t at = out.size();
  // libsodium counts in, and writes, a terminating NUL.
  out.resize(at + sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL));
  sodium_bin2base64(out.data() + at, out.size() - at, reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();
}

std::string encode_b64(std::string_view bytes) {
  return encode_b64(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

Result<std::string> decode_b64(std::string_view text, MisplacedPad misplaced) {
  if (Status s = check_symbols(text, misplaced); !s) return std::move(s).take_error();
  const std::size_t symbols = std::min(text.find('='), text.size());
  const std::size_t tail = symbols % 4;
  if (tail == 1) return fail("Invalid input length: " + std::to_string(symbols));
  // Only "=" after the first one, and exactly as many as complete the quad.
  if (text.find_first_not_of('=', symbols) != std::string_view::npos) return fail("Invalid padding");
  if (text.size() - symbols != (tail == 0 ? 0 : 4 - tail)) return fail("Invalid padding");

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
    sodium_memzero(out.data(), out.size());  // callers hand in key material too
    return fail("Invalid last symbol " + std::to_string(static_cast<unsigned char>(text[symbols - 1])) +
                ", offset " + std::to_string(symbols - 1) + ".");
  }
  return out;
}

}  // namespace zunda
