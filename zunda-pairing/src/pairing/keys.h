// Keys of the phone link: X25519 agreement, the per-direction session keys and
// the long-lived resume key (both HKDF-SHA256), the resume tags that prove a
// phone holds its resume key, and the identifiers made from public texts.
// Public key texts always enter as the 44-character Base64 text of the wire.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/result.h"
#include "pairing/secret.h"

namespace zunda {

using PublicKey = std::array<unsigned char, 32>;

enum class Direction { Inbound, Outbound };

X25519Secret generate_secret();
PublicKey public_key_of(const X25519Secret& secret);
std::string encode_public_key(const PublicKey& key);

// The decoder's text for bad Base64; "clave pública inválida" unless 32 bytes.
Result<PublicKey> parse_public_key(std::string_view text);

// A low-order phone key gives an all-zero secret, which would make the session
// keys guessable: refused as "clave pública inválida".
Result<SharedSecret> x25519_agree(const X25519Secret& secret, const PublicKey& peer);

Result<SessionKeys> derive_session_keys(const SharedSecret& shared, std::string_view pairing_id,
                                        std::string_view context, std::string_view desktop_key_b64,
                                        std::string_view phone_key_b64, Direction direction);

ResumeKey derive_resume_key(const SharedSecret& shared, std::string_view pairing_id,
                            std::string_view context, std::string_view desktop_key_b64,
                            std::string_view phone_key_b64);

// Base64 of HKDF over the resume key; the texts are joined with "|".
std::string resume_tag(const ResumeKey& key, std::string_view label,
                       std::initializer_list<std::string_view> texts);

std::string resume_context_tag(const ResumeKey& key, std::string_view device_id,
                               std::string_view nonce, std::string_view desktop_key_b64,
                               std::string_view phone_key_b64);

std::string resume_pairing_id(std::string_view device_id, std::string_view nonce);

// 16 lowercase hexadecimal digits: the first 8 bytes of SHA-256 of the text.
std::string device_fingerprint(std::string_view text);

bool constant_time_eq(std::string_view a, std::string_view b);

}  // namespace zunda
