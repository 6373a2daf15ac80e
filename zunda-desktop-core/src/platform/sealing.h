// Sealing short secrets at rest for the current user: the stand-in for the
// operating system's per-user data protection. A 32-byte secret of the user,
// kept in a file of mode 0600 in the folder the caller names and created on
// first use, seals with XChaCha20-Poly1305; a sealed value is the nonce
// followed by the ciphertext and its tag.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "base/result.h"

namespace zunda::platform {

// The secret's file name inside the caller's folder.
inline constexpr const char* kSealingKeyFile = "zunda-sellado.key";

// Seals plain under the user's secret in folder, creating the secret when it
// is missing. Fails with the system's text when the secret cannot be had.
Result<std::vector<std::uint8_t>> seal_for_user(const std::filesystem::path& folder,
                                                std::span<const std::uint8_t> plain);

// Opens what seal_for_user made. Never creates the secret: without it, or
// when the value was not sealed under it, this fails.
Result<std::vector<std::uint8_t>> unseal_for_user(const std::filesystem::path& folder,
                                                  std::span<const std::uint8_t> sealed);

}  // namespace zunda::platform
