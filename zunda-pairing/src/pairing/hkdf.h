// SHA-256 and HKDF-SHA256 (RFC 5869). Debian's libsodium has HMAC-SHA256 but no
// HKDF, so the extract and expand steps are written here on its HMAC.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"

namespace zunda {

using Sha256Digest = std::array<unsigned char, 32>;

Sha256Digest sha256(std::string_view bytes);

// Writes `length` bytes into `out`; fails with "HKDF inválido" past 255 blocks.
Status hkdf_sha256(std::string_view salt, const unsigned char* ikm, std::size_t ikm_size,
                   std::string_view info, unsigned char* out, std::size_t length);

}  // namespace zunda
