// The pairing payload that the page shows as a QR code, and the random texts
// and expiry stamp that go into it. The phone learns only the challenge's hash;
// both sides bind the pairing's keys to that text.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zunda {

inline constexpr std::string_view PAIRING_QR_VERSION = "zunda-desktop-pairing-v2";
inline constexpr std::size_t PAIRING_ID_LENGTH = 24;
inline constexpr std::size_t CHALLENGE_LENGTH = 48;

struct PairingQr {
  std::string pairing_id;
  std::string host;
  std::uint16_t port = 0;
  std::string expires_at;
  std::string desktop_public_key_b64;
  std::string challenge_hash_b64;
};

// Compact JSON, keys in the payload's order: v, pairingId, host, port,
// expiresAt, desktopPublicKeyB64, challengeHashB64.
std::string pairing_qr_json(const PairingQr& qr);

// Characters drawn uniformly from A-Z, a-z, 0-9 with the system's random source.
std::string random_alphanumeric(std::size_t length);

// Base64 of SHA-256 of the text's bytes (44 characters).
std::string sha256_b64(std::string_view text);

// YYYY-MM-DDTHH:MM:SS.mmmZ, always with three fractional digits.
std::string expires_at_text(std::chrono::system_clock::time_point when);

}  // namespace zunda
