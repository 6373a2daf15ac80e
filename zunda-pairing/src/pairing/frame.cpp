// XChaCha20-Poly1305 sealing and opening of session frames.
#include "pairing/frame.h"

#include <sodium.h>

#include <array>
#include <limits>

#include "base/base64.h"
#include "pairing/labels.h"

namespace zunda {

namespace {

// Seals plaintexts into session frames and opens them again, with the frame's clear fields as
// associated data. Both directions of work rebuild the nonce and the associated data through the
// same two helpers, so opening succeeds only when pairing id, type and sequence number match those
// used for sealing. Nothing is remembered between calls: the counters belong to the caller, who
// needs a fresh number from take_sequence before sealing and a check_sequence call for what
// arrives.
constexpr std::uint64_t kLastSequence = std::numeric_limits<std::uint64_t>::max();

using Nonce = std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES>;
// The 16 prefix bytes and 8 sequence bytes that frame_nonce writes fill exactly these 24, so no
// byte stays uninitialised.
static_assert(sizeof(Nonce) == 24);

Nonce frame_nonce(const SessionKeys& keys, std::uint64_t seq) {
  Nonce nonce;
  std::copy(keys.nonce_prefix.data(), keys.nonce_prefix.data() + 16, nonce.begin());
  // Most significant byte first: the shift runs from 56 down to 0, so seq 258 ends the nonce with
  // the bytes 1 and 2.
  for (int i = 0; i < 8; ++i) nonce[16 + i] = static_cast<unsigned char>(seq >> (56 - 8 * i));
  return nonce;
}

const unsigned char* bytes_of(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

std::string frame_associated_data(std::string_view pairing_id, std::string_view type, std::uint64_t seq) {
  std::string ad;
  // 24 covers the three bars and the at most 20 digits of a 64-bit number, so the appends need no
  // reallocation.
  ad.reserve(PROTOCOL_VERSION.size() + pairing_id.size() + type.size() + 24);
  ad.append(PROTOCOL_VERSION).append("|").append(pairing_id).append("|").append(type).append("|");
  ad.append(std::to_string(seq));
  return ad;
}

Result<std::string> seal_frame(const SessionKeys& keys, std::string_view pairing_id, std::string_view type,
                               std::uint64_t seq, std::string_view plaintext) {
  const SecretBytes<32> key = keys.key;  // working copy, wiped on every path
  const Nonce nonce = frame_nonce(keys, seq);
  const std::string ad = frame_associated_data(pairing_id, type, seq);
  // The tag adds 16 bytes, so even an empty plaintext seals to 16 bytes.
  std::string sealed(plaintext.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  unsigned long long sealed_size = 0;
  if (crypto_aead_xchacha20poly1305_ietf_encrypt(
          reinterpret_cast<unsigned char*>(sealed.data()), &sealed_size, bytes_of(plaintext),
          plaintext.size(), bytes_of(ad), ad.size(), nullptr, nonce.data(), key.data()) != 0) {
    return fail("no se pudo cifrar");
  }
  sealed.resize(sealed_size);
  return sealed;
}

Result<EncryptedFrame> encrypt_frame(const SessionKeys& keys, std::string_view pairing_id,
                                     std::string_view type, std::uint64_t seq, std::string_view plaintext) {
  auto sealed = seal_frame(keys, pairing_id, type, seq, plaintext);
  if (!sealed) return std::move(sealed).take_error();
  return EncryptedFrame{std::string(PROTOCOL_VERSION), std::string(pairing_id), std::string(type), seq,
                        encode_b64(*sealed)};
}

Result<std::string> decrypt_frame(const SessionKeys& keys, const EncryptedFrame& frame) {
  // Comes before decoding, so a frame of another version is reported as such even when its Base64
  // is also bad.
  if (frame.v != PROTOCOL_VERSION) return fail("versión de protocolo no soportada");
  auto sealed = decode_b64(frame.ciphertext_b64);
  if (!sealed) return std::move(sealed).take_error();
  // Without this check the subtraction that sizes the plaintext would wrap around for 15 bytes or
  // fewer; exactly 16 pass and can open to an empty text.
  if (sealed->size() < crypto_aead_xchacha20poly1305_ietf_ABYTES) return fail("mensaje no auténtico");

  const SecretBytes<32> key = keys.key;
  const Nonce nonce = frame_nonce(keys, frame.seq);
  // Built from the fields the frame arrived with, so a changed type or number makes the tag check
  // below fail.
  const std::string ad = frame_associated_data(frame.pairing_id, frame.type, frame.seq);
  std::string plain(sealed->size() - crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  unsigned long long plain_size = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          reinterpret_cast<unsigned char*>(plain.data()), &plain_size, nullptr, bytes_of(*sealed),
          sealed->size(), bytes_of(ad), ad.size(), nonce.data(), key.data()) != 0) {
    return fail("mensaje no auténtico");
  }
  plain.resize(plain_size);
  return plain;
}

Status check_sequence(std::uint64_t& expected, std::uint64_t received) {
  if (received != expected) {
    return fail("secuencia inválida: se esperaba " + std::to_string(expected) + " y llegó " +
                std::to_string(received));
  }
  // The counter stays at the maximum here, so later calls keep failing.
  if (expected == kLastSequence) return fail("secuencia agotada");
  expected = received + 1;
  return ok_status();
}

Result<std::uint64_t> take_sequence(std::uint64_t& next) {
  if (next == kLastSequence) return fail("secuencia agotada");
  // With next at 7 the caller gets 7 and next becomes 8; the number is spent even if sealing then
  // fails.
  return next++;
}

}  // namespace zunda
