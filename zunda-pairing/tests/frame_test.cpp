// Sealing, opening, sequence numbers and public keys.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "base/base64.h"
#include "base/random.h"
#include "pairing/frame.h"
#include "pairing/keys.h"

namespace zunda {
namespace {

// Exercises frames, sequence counters, public key parsing, resume tags and secret wiping through
// the public functions. The frame tests take both directions' keys from fresh_session, which runs
// a real key agreement on random secrets, so they check round trips and exact error texts rather
// than fixed ciphertexts. The remaining tests build their own small inputs and share no state.
struct Session {
  SessionKeys inbound, outbound;
};

// Only the desktop's side of the agreement is computed, and both directions are derived from it.
// The pairing id enters the derivation, so the keys depend on it as well as on the random secrets.
Session fresh_session(const std::string& pairing_id) {
  const X25519Secret desktop = generate_secret();
  const X25519Secret phone = generate_secret();
  const std::string desktop_b64 = encode_public_key(public_key_of(desktop));
  const std::string phone_b64 = encode_public_key(public_key_of(phone));
  auto shared = x25519_agree(desktop, public_key_of(phone));
  EXPECT_TRUE(shared.ok());
  auto in = derive_session_keys(*shared, pairing_id, "ctx", desktop_b64, phone_b64, Direction::Inbound);
  auto out = derive_session_keys(*shared, pairing_id, "ctx", desktop_b64, phone_b64, Direction::Outbound);
  return {std::move(in).value(), std::move(out).value()};
}

TEST(Frames, SealAndOpen) {
  const Session s = fresh_session("p1");
  auto frame = encrypt_frame(s.inbound, "p1", "DATA", 5, "hola é");
  ASSERT_TRUE(frame.ok());
  auto plain = decrypt_frame(s.inbound, *frame);
  ASSERT_TRUE(plain.ok()) << plain.error();
  EXPECT_EQ(*plain, "hola é");

  auto empty = encrypt_frame(s.inbound, "p1", "PULL", 0, "");
  ASSERT_TRUE(empty.ok());
  // An empty plaintext leaves just the 16-byte tag, which Base64 writes as 24 characters including
  // padding.
  EXPECT_EQ(empty->ciphertext_b64.size(), 24u);
  EXPECT_EQ(decrypt_frame(s.inbound, *empty).value(), "");
}

TEST(Frames, DirectionsHaveTheirOwnKeys) {
  const Session s = fresh_session("p1");
  EXPECT_NE(std::string_view(reinterpret_cast<const char*>(s.inbound.key.data()), 32),
            std::string_view(reinterpret_cast<const char*>(s.outbound.key.data()), 32));
  EXPECT_NE(std::string_view(reinterpret_cast<const char*>(s.inbound.nonce_prefix.data()), 16),
            std::string_view(reinterpret_cast<const char*>(s.outbound.nonce_prefix.data()), 16));
  auto frame = encrypt_frame(s.inbound, "p1", "DATA", 0, "x");
  ASSERT_TRUE(frame.ok());
  // The wrong direction's key shows up as a failed tag check, with the same text as a tampered
  // frame.
  EXPECT_EQ(decrypt_frame(s.outbound, *frame).error(), "mensaje no auténtico");
}

TEST(Frames, EveryBoundFieldIsAuthenticated) {
  const Session s = fresh_session("p1");
  const EncryptedFrame good = encrypt_frame(s.inbound, "p1", "DATA", 5, "{}").value();
  struct Case { const char* what; EncryptedFrame frame; const char* error; };
  std::vector<Case> cases;
  // Each case starts from a new copy of the good frame, so changes do not pile up from one case to
  // the next.
  auto with = [&](const char* what, auto change, const char* error) {
    EncryptedFrame f = good;
    change(f);
    cases.push_back({what, f, error});
  };
  with("seq", [](EncryptedFrame& f) { f.seq = 6; }, "mensaje no auténtico");
  with("type", [](EncryptedFrame& f) { f.type = "PULL"; }, "mensaje no auténtico");
  with("pairing id", [](EncryptedFrame& f) { f.pairing_id = "p2"; }, "mensaje no auténtico");
  // Swaps the first symbol for another valid one, so decoding still succeeds and the tag check has
  // to catch the change.
  with("ciphertext", [](EncryptedFrame& f) { f.ciphertext_b64[0] = f.ciphertext_b64[0] == 'A' ? 'B' : 'A'; },
       "mensaje no auténtico");
  // 15 bytes is one less than the tag, so this stops at the length check before any decryption.
  with("short", [](EncryptedFrame& f) { f.ciphertext_b64 = encode_b64(std::string(15, 'x')); },
       "mensaje no auténtico");
  with("version", [](EncryptedFrame& f) { f.v = "2.0.1"; }, "versión de protocolo no soportada");
  // Both the version and the Base64 are bad here; the expected text pins that the version is
  // looked at first.
  with("version first", [](EncryptedFrame& f) { f.v = ""; f.ciphertext_b64 = "!"; },
       "versión de protocolo no soportada");
  // The dollar sign is character 36 and sits at index 2, and the decoder's own message must come
  // through unchanged.
  with("base64", [](EncryptedFrame& f) { f.ciphertext_b64 = "ab$d"; }, "Invalid symbol 36, offset 2.");
  for (const auto& c : cases) {
    auto plain = decrypt_frame(s.inbound, c.frame);
    ASSERT_FALSE(plain.ok()) << c.what;
    EXPECT_EQ(plain.error(), c.error) << c.what;
  }
}

TEST(Frames, AssociatedData) {
  EXPECT_EQ(frame_associated_data("a|b", "DATA", 0), "2.0.0|a|b|DATA|0");
  // The largest 64-bit number is written in full, all 20 digits, without a sign or rounding.
  EXPECT_EQ(frame_associated_data("p", "ACK", 18446744073709551615ull), "2.0.0|p|ACK|18446744073709551615");
}

TEST(Sequence, ExpectedNumberAdvancesOnlyOnSuccess) {
  std::uint64_t expected = 3;
  EXPECT_TRUE(check_sequence(expected, 3).ok());
  EXPECT_EQ(expected, 4u);
  // The counter now stands at 4, so 2 is an old number; the refusal must leave the counter where
  // it was.
  auto wrong = check_sequence(expected, 2);
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error(), "secuencia inválida: se esperaba 4 y llegó 2");
  EXPECT_EQ(expected, 4u);
}

TEST(Sequence, NeverWraps) {
  constexpr auto last = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t expected = last - 1;
  // Accepting the number before the last moves the counter onto the last one, which the next call
  // then refuses although it matches.
  EXPECT_TRUE(check_sequence(expected, last - 1).ok());
  auto end = check_sequence(expected, last);
  ASSERT_FALSE(end.ok());
  EXPECT_EQ(end.error(), "secuencia agotada");
  EXPECT_EQ(expected, last);

  std::uint64_t next = last - 1;
  // Hands out the last usable number and leaves next at the maximum, so the following call has
  // nothing to give.
  EXPECT_EQ(take_sequence(next).value(), last - 1);
  auto exhausted = take_sequence(next);
  ASSERT_FALSE(exhausted.ok());
  EXPECT_EQ(exhausted.error(), "secuencia agotada");
}

TEST(PublicKeys, OnlyThirtyTwoBytes) {
  const PublicKey key = public_key_of(generate_secret());
  const std::string text = encode_public_key(key);
  EXPECT_EQ(text.size(), 44u);
  EXPECT_EQ(parse_public_key(text).value(), key);
  // 31 and 33 bytes are valid Base64 on either side of the one accepted size, so the size check
  // alone must refuse them.
  EXPECT_EQ(parse_public_key(encode_b64(std::string(31, 'k'))).error(), "clave pública inválida");
  EXPECT_EQ(parse_public_key(encode_b64(std::string(33, 'k'))).error(), "clave pública inválida");
  // 32 bytes encode to 43 symbols and one padding sign; cutting at 43 removes just that sign.
  EXPECT_EQ(parse_public_key(text.substr(0, 43)).error(), "Invalid padding");
  EXPECT_EQ(parse_public_key("*" + text.substr(1)).error(), "Invalid symbol 42, offset 0.");
}

TEST(ResumeTags, TextsJoinWithBars) {
  ResumeKey key;
  random_bytes(std::span(key.data(), key.size()));
  // Joining happens before the derivation, so both lists become the text "a|b" and give one tag.
  EXPECT_EQ(resume_tag(key, "proof", {"a", "b"}), resume_tag(key, "proof", {"a|b"}));
  EXPECT_NE(resume_tag(key, "proof", {"a", "b"}), resume_tag(key, "accept", {"a", "b"}));
  // An empty list joins to an empty text and still yields a full 32-byte tag, hence 44 characters
  // ending in a padding sign.
  const std::string tag = resume_tag(key, "x", {});
  EXPECT_EQ(tag.size(), 44u);
  EXPECT_EQ(tag.back(), '=');
}

TEST(ConstantTimeEq, LengthsAndBytes) {
  // With no bytes to compare, the gathered difference stays 0 and the texts count as equal.
  EXPECT_TRUE(constant_time_eq("", ""));
  EXPECT_TRUE(constant_time_eq("abc", "abc"));
  EXPECT_FALSE(constant_time_eq("abc", "abd"));
  // A common prefix is not enough: the lengths 3 and 2 already settle it.
  EXPECT_FALSE(constant_time_eq("abc", "ab"));
}

TEST(Secrets, WipedWhenMovedFrom) {
  X25519Secret a = generate_secret();
  X25519Secret b = std::move(a);
  EXPECT_TRUE(sodium_is_zero(a.data(), a.size()));  // NOLINT: the moved-from value is wiped
  // Shows that the bytes moved rather than vanished; 32 random bytes being all zero is too
  // unlikely to matter.
  EXPECT_FALSE(sodium_is_zero(b.data(), b.size()));
}

}  // namespace
}  // namespace zunda
