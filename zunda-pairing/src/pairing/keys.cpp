// Key agreement and derivations of the phone link.
#include "pairing/keys.h"

#include <sodium.h>

#include "base/base64.h"
#include "base/random.h"
#include "base/sodium_ready.h"
#include "pairing/hkdf.h"
#include "pairing/labels.h"

namespace zunda {

namespace {

// Makes X25519 key pairs, agrees on a shared secret with the peer and expands that secret into
// session keys, a resume key and resume tags. Each derivation follows one pattern: a label and
// joined texts are hashed into the salt, other texts form the info, and hkdf_sha256 does the rest.
// Both ends must therefore build the same texts in the same order, or their keys differ without
// any error here. The resume tags start from the resume key instead of the shared secret.
std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  bool first = true;
  for (auto part : parts) {
    if (!first) out += '|';
    out += part;
    first = false;
  }
  return out;
}

// The view points into the digest and owns nothing, so the digest must outlive it; the callers
// keep theirs in a named local.
std::string_view digest_text(const Sha256Digest& digest) {
  return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

}  // namespace

X25519Secret generate_secret() {
  ensure_sodium();
  X25519Secret secret;
  // The bytes are kept as drawn: libsodium clamps the scalar itself when it multiplies.
  random_bytes(std::span(secret.data(), secret.size()));
  return secret;
}

PublicKey public_key_of(const X25519Secret& secret) {
  ensure_sodium();
  PublicKey key;
  crypto_scalarmult_base(key.data(), secret.data());
  return key;
}

std::string encode_public_key(const PublicKey& key) { return encode_b64(key.data(), key.size()); }

Result<PublicKey> parse_public_key(std::string_view text) {
  auto bytes = decode_b64(text);
  if (!bytes) return std::move(bytes).take_error();
  // Must come before the copy, which would write past the 32-byte key if more bytes were decoded.
  if (bytes->size() != 32) return fail("clave pública inválida");
  PublicKey key;
  std::copy(bytes->begin(), bytes->end(), key.begin());
  return key;
}

Result<SharedSecret> x25519_agree(const X25519Secret& secret, const PublicKey& peer) {
  ensure_sodium();
  SharedSecret shared;
  // libsodium itself refuses a result of all zeros; the check is repeated here
  // so the refusal does not hang on a library detail.
  if (crypto_scalarmult(shared.data(), secret.data(), peer.data()) != 0 ||
      sodium_is_zero(shared.data(), shared.size())) {
    return fail("clave pública inválida");
  }
  return shared;
}

Result<SessionKeys> derive_session_keys(const SharedSecret& shared, std::string_view pairing_id,
                                        std::string_view context, std::string_view desktop_key_b64,
                                        std::string_view phone_key_b64, Direction direction) {
  // The label carries its own colon and gets no bar after it: pairing "p1" with context "ctx"
  // gives "zsalt:2.0.0|p1|ctx".
  const std::string salt_text =
      std::string(SESSION_SALT_LABEL) + join({PROTOCOL_VERSION, pairing_id, context});
  const Sha256Digest salt = sha256(salt_text);
  // The direction enters the info but not the salt, so one shared secret yields separate keys and
  // nonce prefixes for the two directions.
  const std::string_view direction_text =
      direction == Direction::Outbound ? OUTBOUND_DIRECTION_LABEL : INBOUND_DIRECTION_LABEL;
  // The desktop key comes before the phone key whichever direction is derived; swapping them would
  // change the keys.
  const std::string info = std::string(SESSION_INFO_LABEL) +
                           join({PROTOCOL_VERSION, pairing_id, direction_text, desktop_key_b64,
                                 phone_key_b64, context});
  // A single 48-byte output is split below: bytes 0 to 31 become the key, 32 to 47 the nonce
  // prefix. The buffer is wiped when it leaves scope.
  SecretBytes<48> output;
  auto status = hkdf_sha256(digest_text(salt), shared.data(), shared.size(), info, output.data(),
                            output.size());
  if (!status) return std::move(status).take_error();
  SessionKeys keys;
  keys.key = SecretBytes<32>(output.data());
  keys.nonce_prefix = SecretBytes<16>(output.data() + 32);
  return keys;
}

ResumeKey derive_resume_key(const SharedSecret& shared, std::string_view pairing_id,
                            std::string_view context, std::string_view desktop_key_b64,
                            std::string_view phone_key_b64) {
  // Unlike the session salt, this one leaves out the context, which enters through the info. No
  // direction takes part either, so a link has one resume key for both.
  const std::string salt_text = std::string(RESUME_SALT_LABEL) + join({PROTOCOL_VERSION, pairing_id});
  const Sha256Digest salt = sha256(salt_text);
  const std::string info = std::string(RESUME_INFO_LABEL) +
                           join({PROTOCOL_VERSION, pairing_id, desktop_key_b64, phone_key_b64, context});
  ResumeKey key;
  // 32 bytes never exceed HKDF's limit.
  (void)hkdf_sha256(digest_text(salt), shared.data(), shared.size(), info, key.data(), key.size());
  return key;
}

std::string resume_tag(const ResumeKey& key, std::string_view label,
                       std::initializer_list<std::string_view> texts) {
  // The label goes into the salt and the texts into the info, so the same texts under "proof" and
  // "accept" give different tags.
  const Sha256Digest salt = sha256(std::string(RESUME_TAG_LABEL) + std::string(label));
  SecretBytes<32> tag;
  (void)hkdf_sha256(digest_text(salt), key.data(), key.size(), join(texts), tag.data(), tag.size());
  return encode_b64(tag.data(), tag.size());
}

std::string resume_context_tag(const ResumeKey& key, std::string_view device_id,
                               std::string_view nonce, std::string_view desktop_key_b64,
                               std::string_view phone_key_b64) {
  // The order of the four texts is part of the tag; a verifier has to pass them in the same order.
  return resume_tag(key, CONTEXT_TAG_LABEL, {device_id, nonce, desktop_key_b64, phone_key_b64});
}

std::string resume_pairing_id(std::string_view device_id, std::string_view nonce) {
  // Device "d1" with nonce "n1" gives "resume-d1-n1".
  return "resume-" + std::string(device_id) + "-" + std::string(nonce);
}

std::string device_fingerprint(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const Sha256Digest digest = sha256(text);
  std::string out;
  out.reserve(16);
  for (std::size_t i = 0; i < 8; ++i) {
    // High half first: byte 0xA3 becomes "a3", and 8 bytes fill the 16 reserved characters.
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0x0F];
  }
  return out;
}

bool constant_time_eq(std::string_view a, std::string_view b) {
  // Differing lengths return at once; only the comparison of contents takes the same time wherever
  // the first difference lies.
  if (a.size() != b.size()) return false;
  // Differences are gathered with OR, so one is never cancelled by a later byte: 'c' against 'd'
  // leaves 0x07 and the result stays nonzero.
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
  // The volatile read keeps the compiler from turning the loop into an early exit.
  volatile unsigned char result = diff;
  return result == 0;
}

}  // namespace zunda
