// Published test vectors of the primitives, and pinned vectors of our own for
// every derivation the phone must reproduce byte for byte.
#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

#include "base/base64.h"
#include "pairing/frame.h"
#include "pairing/hkdf.h"
#include "pairing/keys.h"
#include "pairing/labels.h"

namespace zunda {
namespace {

// Turns each pair of digits into one byte, so "0b0c" becomes the two bytes 0x0b and 0x0c. The
// length is halved with integer division, so an odd last digit is dropped, and std::stoi throws if
// a pair does not start with a hex digit.
std::string from_hex(std::string_view hex) {
  std::string out(hex.size() / 2, '\0');
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
  return out;
}

// Writes lowercase digits with no separators, high nibble first: 0xAB gives "ab". The expected
// strings are compared as text, so they must be lowercase too.
std::string to_hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0x0F];
  }
  return out;
}

template <std::size_t N>
SecretBytes<N> secret_from_hex(std::string_view hex) {
  // The constructor below gets a bare pointer and no length, so hex has to spell at least N bytes:
  // 64 digits for N = 32.
  const std::string bytes = from_hex(hex);
  return SecretBytes<N>(reinterpret_cast<const unsigned char*>(bytes.data()));
}

PublicKey key_from_hex(std::string_view hex) {
  const std::string bytes = from_hex(hex);
  PublicKey key;
  // The copy is bounded by the source and not by key, so the hex must not spell more bytes than a
  // PublicKey holds.
  std::copy(bytes.begin(), bytes.end(), key.begin());
  return key;
}

// RFC 7748, section 6.1.
constexpr std::string_view kAliceSecret = "7707424a079a42c75475c4f8a03391df5bd0a774af47a81c34a6d18b90bf13eb";
constexpr std::string_view kAlicePublic = "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a";
constexpr std::string_view kBobSecret = "5dafade0eaed6963904de9d7bc9a6208e7f665b912b9747ce6c2049c571ebee6";
constexpr std::string_view kBobPublic = "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f";
// Also feeds Fixture, so a change here breaks the pinned derivation outputs as well as the
// agreement test.
constexpr std::string_view kShared = "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742";

TEST(X25519, Rfc7748KeyAgreement) {
  const auto alice = secret_from_hex<32>(kAliceSecret);
  const auto bob = secret_from_hex<32>(kBobSecret);
  const PublicKey alice_public = public_key_of(alice);
  const PublicKey bob_public = public_key_of(bob);
  EXPECT_EQ(to_hex(alice_public.data(), 32), kAlicePublic);
  EXPECT_EQ(to_hex(bob_public.data(), 32), kBobPublic);
  // Each side combines its own secret with the other's derived public key, and both orders have to
  // meet in kShared.
  auto one = x25519_agree(alice, bob_public);
  auto two = x25519_agree(bob, alice_public);
  // ASSERT rather than EXPECT, because the lines below dereference both results and must not run
  // without a value.
  ASSERT_TRUE(one.ok() && two.ok());
  EXPECT_EQ(to_hex(one->data(), 32), kShared);
  EXPECT_EQ(to_hex(two->data(), 32), kShared);
}

TEST(X25519, Rfc7748ScalarMultiplication) {
  // Section 5.2: the X25519 function on a given scalar and u-coordinate.
  const auto scalar = secret_from_hex<32>("a54f4c828768a77796d343651b334a1868cc800ff7302462a754596d7106aaec");
  // The scalar is raw: X25519 clears the low three bits of its first byte, turning a5 into a0, and
  // the top bit of its last byte, turning c4 into 44. The expected output appears only if that
  // clamping takes place.
  const auto u = key_from_hex("e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c");
  auto out = x25519_agree(scalar, u);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(to_hex(out->data(), 32), "c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552");
}

TEST(X25519, LowOrderPointsAreRefused) {
  // Points of small order give an all-zero secret whatever the scalar.
  const char* points[] = {
      "0000000000000000000000000000000000000000000000000000000000000000",
      "0100000000000000000000000000000000000000000000000000000000000000",
      "e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b800",
      "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
  };
  // A random secret does not make the test flaky, since the outcome for these points does not
  // depend on the scalar.
  const X25519Secret secret = generate_secret();
  for (const char* p : points) {
    auto out = x25519_agree(secret, key_from_hex(p));
    // Printing the point tells which entry was accepted; the assertion also ends the test there,
    // so later points are not tried.
    ASSERT_FALSE(out.ok()) << p;
    EXPECT_EQ(out.error(), "clave pública inválida");
  }
}

TEST(Hkdf, Rfc5869Case1) {
  const std::string ikm = from_hex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b");
  const std::string salt = from_hex("000102030405060708090a0b0c");
  const std::string info = from_hex("f0f1f2f3f4f5f6f7f8f9");
  // 42 bytes take one full 32-byte SHA-256 block and 10 bytes of a second, so both block chaining
  // and truncation are covered.
  unsigned char okm[42];
  ASSERT_TRUE(hkdf_sha256(salt, reinterpret_cast<const unsigned char*>(ikm.data()), ikm.size(), info, okm, 42).ok());
  EXPECT_EQ(to_hex(okm, 42),
            "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865");
}

TEST(Hkdf, LengthLimit) {
  // HKDF numbers its blocks with a single byte starting at 1, so the ceiling is 255 * 32 = 8160
  // bytes. The buffer has one byte more so that the 8161-byte request below also names memory that
  // exists.
  std::string out(255 * 32 + 1, '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(out.data());
  const unsigned char ikm[1] = {1};
  EXPECT_TRUE(hkdf_sha256("s", ikm, 1, "i", bytes, 255 * 32).ok());
  auto too_long = hkdf_sha256("s", ikm, 1, "i", bytes, 255 * 32 + 1);
  ASSERT_FALSE(too_long.ok());
  EXPECT_EQ(too_long.error(), "HKDF inválido");
}

TEST(XChaCha20Poly1305, DraftVector) {
  // draft-irtf-cfrg-xchacha, appendix A.3.1.
  const std::string plaintext =
      "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, "
      "sunscreen would be it.";
  const std::string ad = from_hex("50515253c0c1c2c3c4c5c6c7");
  const std::string key = from_hex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f");
  const std::string nonce = from_hex("404142434445464748494a4b4c4d4e4f5051525354555657");
  // The 16 extra bytes hold the Poly1305 tag, which libsodium appends to the ciphertext.
  std::string sealed(plaintext.size() + 16, '\0');
  unsigned long long size = 0;
  // Calls libsodium directly, so a failure here points to the primitive and not to the framing
  // code. The nullptr is the secret nonce parameter, which this construction does not use.
  ASSERT_EQ(crypto_aead_xchacha20poly1305_ietf_encrypt(
                reinterpret_cast<unsigned char*>(sealed.data()), &size,
                reinterpret_cast<const unsigned char*>(plaintext.data()), plaintext.size(),
                reinterpret_cast<const unsigned char*>(ad.data()), ad.size(), nullptr,
                reinterpret_cast<const unsigned char*>(nonce.data()),
                reinterpret_cast<const unsigned char*>(key.data())),
            0);
  // The last literal is the 16-byte tag; the ones before it are the ciphertext, as long as the
  // plaintext.
  EXPECT_EQ(to_hex(reinterpret_cast<const unsigned char*>(sealed.data()), size),
            "bd6d179d3e83d43b9576579493c0e939572a1700252bfaccbed2902c21396cbb731c7f1b0b4aa6440bf3a82f4eda7e39"
            "ae64c6708c54c216cb96b72e1213b4522f8c9ba40db5d945b11b69b982c1bb9e3f3fac2bc369488f76b2383565d3fff9"
            "21f9664c97637da9768812f615c68b13b52e"
            "c0875924c1c7987947deafd8780acf49");
}

// Our own vectors: fixed inputs, outputs computed once by an independent
// implementation of the same derivations and pinned here.
struct Fixture {
  SharedSecret shared = secret_from_hex<32>(kShared);
  // The strings from here on are passed to the derivations as text, with the keys still in base64,
  // so changing a single character invalidates the pinned results.
  std::string pairing_id = "Qr7mZt2LkP9xWv4NcB6hJd3F";
  std::string context = "NwFZ5H7VGMWrlNRzJ2co1W3xNGf4ZQPHEC5o0CvPYZo=";
  std::string desktop_key = "hSDwCYkwp1R0i33ctD73Wg2/Og0mOBr066SpjqqbTmo=";
  std::string phone_key = "3p7bfXt9wbTTW2HC7OQ1Nz+DQ8hbeGdNrfx+FG+IK08=";
};

TEST(Derivations, SessionKeysOfBothDirections) {
  Fixture f;
  // Ties the fixture to its sources before anything is derived: desktop_key is Alice's public key,
  // and context is the base64 SHA-256 of 48 letters C. A mismatch here explains failures further
  // down.
  EXPECT_EQ(encode_public_key(key_from_hex(kAlicePublic)), f.desktop_key);
  const Sha256Digest challenge = sha256(std::string(48, 'C'));
  EXPECT_EQ(encode_b64(challenge.data(), challenge.size()), f.context);
  struct Case { Direction direction; const char* key; const char* prefix; };
  // Direction is the one input that differs between the cases, yet key and nonce prefix both
  // change with it.
  const Case cases[] = {
      {Direction::Inbound, "8c65b062368b30238484dfe546f809de85412b79f0a61a891d2cb0b069677cba",
       "0d335887fd7320670ff8f279ec630894"},
      {Direction::Outbound, "a3518adb20be92a923ddd0ea5b8d13520fd541c240997a9b96b1c74cf9bd5c8a",
       "3b0975aeef0a8276d47c7e50b6cb8f44"},
  };
  for (const auto& c : cases) {
    auto keys = derive_session_keys(f.shared, f.pairing_id, f.context, f.desktop_key, f.phone_key, c.direction);
    ASSERT_TRUE(keys.ok());
    EXPECT_EQ(to_hex(keys->key.data(), 32), c.key);
    EXPECT_EQ(to_hex(keys->nonce_prefix.data(), 16), c.prefix);
  }
}

TEST(Derivations, ResumeKeyTagsAndIdentifiers) {
  Fixture f;
  // Takes the same five inputs as the session keys but no direction, so the result does not depend
  // on which way traffic flows.
  const ResumeKey key = derive_resume_key(f.shared, f.pairing_id, f.context, f.desktop_key, f.phone_key);
  EXPECT_EQ(to_hex(key.data(), 32), "37acf147e5e520492891a7a2c39e24d3e682588a233d91bd638f1b39f16871e4");
  EXPECT_EQ(resume_tag(key, PROOF_TAG_LABEL, {"0123456789abcdef", "bm9uY2UtMQ==", f.phone_key}),
            "efZMMhDCu889XLzbWlSYPvRgEsVkvc4FgiAhiVYNWvc=");
  EXPECT_EQ(resume_context_tag(key, "0123456789abcdef", "bm9uY2UtMQ==", f.desktop_key, f.phone_key),
            "mgeUXsHlnQRm4fOvufZ7cWfNtQso6Sd1qMQxfmD7q3s=");
  EXPECT_EQ(device_fingerprint(f.phone_key), "73cac88605813963");
  // The fingerprint is the first 8 bytes of SHA-256 over the text as given, in hex: the digest of
  // "abc" begins ba7816bf8f01cfea. The base64 key above is therefore hashed without being decoded.
  EXPECT_EQ(device_fingerprint("abc"), "ba7816bf8f01cfea");
  // The second part contains both a pipe and a hyphen to pin that the pieces are joined as they
  // are, with no escaping.
  EXPECT_EQ(resume_pairing_id("0123456789abcdef", "a|b-c"), "resume-0123456789abcdef-a|b-c");
}

TEST(Derivations, SealedFrame) {
  Fixture f;
  auto keys = derive_session_keys(f.shared, f.pairing_id, f.context, f.desktop_key, f.phone_key, Direction::Outbound);
  ASSERT_TRUE(keys.ok());
  // 258 is 0x0102, whose two low bytes differ, so a swapped byte order would give another number,
  // 513, where a value such as 257 would hide it.
  auto frame = encrypt_frame(*keys, f.pairing_id, "ACK", 258, R"({"ok":true})");
  ASSERT_TRUE(frame.ok());
  EXPECT_EQ(frame->v, "2.0.0");
  EXPECT_EQ(frame->pairing_id, f.pairing_id);
  EXPECT_EQ(frame->type, "ACK");
  EXPECT_EQ(frame->seq, 258u);
  // The payload is 11 bytes, and with a 16-byte tag that makes 27, exactly 36 base64 characters
  // without padding. The text can be pinned because equal keys, sequence number and payload give
  // equal output, with no random part.
  EXPECT_EQ(frame->ciphertext_b64, "dISTdlBiUTmyefA924182H8V9rCOzfilu9ZX");
}

}  // namespace
}  // namespace zunda
