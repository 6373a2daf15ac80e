// HKDF-SHA256 over libsodium's HMAC-SHA256; every intermediate key is wiped.
#include "pairing/hkdf.h"

#include <sodium.h>

#include <algorithm>

namespace zunda {

namespace {

// Computes SHA-256 digests and HKDF-SHA256 output: the input key is condensed under the salt into
// one pseudorandom key, which then drives a chain of HMAC blocks until the requested length is
// filled.
const unsigned char* bytes_of(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

Sha256Digest sha256(std::string_view bytes) {
  Sha256Digest digest;
  crypto_hash_sha256(digest.data(), bytes_of(bytes), bytes.size());
  return digest;
}

Status hkdf_sha256(std::string_view salt, const unsigned char* ikm, std::size_t ikm_size,
                   std::string_view info, unsigned char* out, std::size_t length) {
  constexpr std::size_t kHash = crypto_auth_hmacsha256_BYTES;
  // The limit is 255 × 32 = 8160 bytes; the block counter is a single byte, and a 256th block
  // would need it to wrap to 0.
  if (length > 255 * kHash) return fail("HKDF inválido");

  unsigned char prk[kHash];
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, bytes_of(salt), salt.size());
  crypto_auth_hmacsha256_update(&state, ikm, ikm_size);
  crypto_auth_hmacsha256_final(&state, prk);

  unsigned char block[kHash];
  std::size_t done = 0;
  for (unsigned char counter = 1; done < length; ++counter) {
    crypto_auth_hmacsha256_init(&state, prk, sizeof prk);
    // The first block has no predecessor, and the buffer is still uninitialised at that point.
    if (counter > 1) crypto_auth_hmacsha256_update(&state, block, sizeof block);
    crypto_auth_hmacsha256_update(&state, bytes_of(info), info.size());
    crypto_auth_hmacsha256_update(&state, &counter, 1);
    crypto_auth_hmacsha256_final(&state, block);
    // The last block may be cut short: 48 bytes take 32 from the first block and 16 from the
    // second.
    const std::size_t take = std::min(kHash, length - done);
    std::copy(block, block + take, out + done);
    done += take;
  }
  sodium_memzero(block, sizeof block);
  sodium_memzero(prk, sizeof prk);
  sodium_memzero(&state, sizeof state);
  return ok_status();
}

}  // namespace zunda
