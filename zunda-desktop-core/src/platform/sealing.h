// Sealing short secrets at rest for the current user: the stand-in for the
// operating system's per-user data protection. A sealed value is the nonce
// followed by the XChaCha20-Poly1305 ciphertext and its tag, under a 32-byte
// sealing key of the user that never sits beside the data it protects:
// - the desktop's Secret Service (the login keyring) keeps it when one runs
//   and its default keyring is open;
// - otherwise a key file of mode 0600 in the user's private data folder of the
//   application ($XDG_DATA_HOME/<identifier>, else ~/.local/share/<identifier>,
//   mode 0700). A key file that earlier builds left in the data folder is moved
//   there on first use, so what it sealed stays readable.
// The application's identifier is the name of its data folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace zunda::platform {

// The key file's name, in the private folder (and at its old place).
inline constexpr const char* kSealingKeyFile = "zunda-sellado.key";

// The user's private data folder of the application whose data folder is
// data_folder; none when the system names no home for it.
std::optional<std::filesystem::path> private_data_folder(const std::filesystem::path& data_folder);

// Seals plain for the user of the application whose data folder is
// data_folder, making the sealing key when there is none yet.
Result<std::vector<std::uint8_t>> seal_for_user(const std::filesystem::path& data_folder,
                                                std::span<const std::uint8_t> plain);

// Opens what seal_for_user made, with any of the user's sealing keys. Never
// makes a key: without one, or when none opens the value, this fails.
Result<std::vector<std::uint8_t>> unseal_for_user(const std::filesystem::path& data_folder,
                                                  std::span<const std::uint8_t> sealed);

}  // namespace zunda::platform
