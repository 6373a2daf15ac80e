// Sealed frames of the encrypted session. A frame's nonce is the direction's
// nonce prefix and its sequence number (big-endian); its associated data binds
// version, pairing id, type and sequence number, so none can be changed in
// transit. The sequence check makes every nonce of a direction used once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "pairing/secret.h"

namespace zunda {

// One session line in either direction, fields in their wire order.
struct EncryptedFrame {
  std::string v;
  std::string pairing_id;
  std::string type;
  std::uint64_t seq = 0;
  std::string ciphertext_b64;
};

// "2.0.0|{pairingId}|{type}|{seq}"
std::string frame_associated_data(std::string_view pairing_id, std::string_view type, std::uint64_t seq);

// The sealed bytes of a frame's plaintext (ciphertext and tag), before
// Base64. Fails with "no se pudo cifrar".
Result<std::string> seal_frame(const SessionKeys& keys, std::string_view pairing_id, std::string_view type,
                               std::uint64_t seq, std::string_view plaintext);

// Fails with "no se pudo cifrar".
Result<EncryptedFrame> encrypt_frame(const SessionKeys& keys, std::string_view pairing_id,
                                     std::string_view type, std::uint64_t seq, std::string_view plaintext);

// Fails with "versión de protocolo no soportada", the Base64 decoder's text or
// "mensaje no auténtico". Neither the pairing id nor the sequence is checked here.
Result<std::string> decrypt_frame(const SessionKeys& keys, const EncryptedFrame& frame);

// Succeeds and advances `expected` only when `received` equals it; otherwise
// "secuencia inválida: se esperaba {} y llegó {}". The last number of the range
// is never accepted ("secuencia agotada"): its successor would wrap to 0 and
// reuse a nonce.
Status check_sequence(std::uint64_t& expected, std::uint64_t received);

// Hands out the next outgoing number and advances it; "secuencia agotada" when
// the range is used up, for the same reason.
Result<std::uint64_t> take_sequence(std::uint64_t& next);

}  // namespace zunda
