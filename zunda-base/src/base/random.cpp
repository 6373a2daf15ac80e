/*
 * Draws random bytes from libsodium, starting it before each draw, and spells them as hex on
 * request.
 */
#include "base/random.h"

#include <sodium.h>

#include <vector>

#include "base/sodium_ready.h"

namespace zunda {

void random_bytes(std::span<std::uint8_t> out) {
  ensure_sodium();
  randombytes_buf(out.data(), out.size());
}

std::string random_hex(std::size_t bytes) {
  std::vector<std::uint8_t> drawn(bytes);
  random_bytes(drawn);
  // Two digits a byte plus the NUL: 16 bytes need 33 characters and return 32.
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), drawn.data(), drawn.size());
  hex.pop_back();  // the terminating NUL that libsodium writes
  sodium_memzero(drawn.data(), drawn.size());
  return hex;
}

}  // namespace zunda
