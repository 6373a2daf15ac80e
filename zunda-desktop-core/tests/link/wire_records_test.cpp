// The strict readers of Hello, ResumeHello and EncryptedFrame, and the frame writer.
#include <gtest/gtest.h>

#include <string>

#include "base/base64.h"
#include "link/wire_records.h"

namespace zunda {
namespace {

TEST(Hello, AcceptedForms) {
  const char* valid[] = {
      R"({"v":"2.0.0","pairingId":"p","mobilePublicKeyB64":"k"})",
      R"({"mobilePublicKeyB64":"k","v":"2.0.0","pairingId":"p"})",
      R"( ["2.0.0","p","k"] )",
      R"({"v":"2.0.0","extra":{"a":[[1,2,{"b":[]}],"\ud800",-1.5e3,null,true]},"pairingId":"p","mobilePublicKeyB64":"k"})",
      "{\"v\" : \"2.0.0\" ,\n\"pairingId\":\"p\",\t\"mobilePublicKeyB64\":\"\\u006b\"}",
  };
  for (const char* text : valid) {
    auto h = parse_hello(text);
    ASSERT_TRUE(h.ok()) << text;
    EXPECT_EQ(h->v, "2.0.0");
    EXPECT_EQ(h->pairing_id, "p");
    EXPECT_EQ(h->mobile_public_key_b64, "k");
  }
}

TEST(Hello, RefusedForms) {
  const char* invalid[] = {
      "",
      "   ",
      R"("2.0.0")",
      "null",
      "7",
      R"({"v":"2.0.0","pairingId":"p","pairingId":"p","mobilePublicKeyB64":"k"})",
      R"({"v":"2.0.0","pairingId":"p"})",
      R"({"v":null,"pairingId":"p","mobilePublicKeyB64":"k"})",
      R"({"v":2,"pairingId":"p","mobilePublicKeyB64":"k"})",
      R"({"V":"2.0.0","pairingId":"p","mobilePublicKeyB64":"k"})",
      R"({"v":"2.0.0","pairingId":"p","mobilePublicKeyB64":"k",})",
      R"({"v":"2.0.0","pairingId":"p","mobilePublicKeyB64":"k"} x)",
      R"({"v":"2.0.0","pairingId":"p","mobilePublicKeyB64":"k"}{})",
      R"(["2.0.0","p"])",
      R"(["2.0.0","p","k","x"])",
      R"(["2.0.0","p","k",])",
      R"({"v":"2.0.0","pairingId":"\ud800","mobilePublicKeyB64":"k"})",
      R"({"v":"2.0.0","pairingId":"\udc00\ud800","mobilePublicKeyB64":"k"})",
      "{\"v\":\"2.0.0\",\"pairingId\":\"a\x01\",\"mobilePublicKeyB64\":\"k\"}",
      R"({"v":"2.0.0","x":[1,],"pairingId":"p","mobilePublicKeyB64":"k"})",
      R"({"v":"2.0.0","x":"\u12","pairingId":"p","mobilePublicKeyB64":"k"})",
      R"({"v":"2.0.0","x":01,"pairingId":"p","mobilePublicKeyB64":"k"})",
      R"({"v":"2.0.0","x":{"a"},"pairingId":"p","mobilePublicKeyB64":"k"})",
      R"({"v":"2.0.0","pairingId":"p","mobilePublicKeyB64":"k")",
      "\xEF\xBB\xBF[\"2.0.0\",\"p\",\"k\"]",
  };
  for (const char* text : invalid) EXPECT_FALSE(parse_hello(text).ok()) << text;
}

TEST(Hello, SkippedValuesHaveNoDepthLimit) {
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  EXPECT_TRUE(parse_hello(R"({"x":)" + deep + R"(,"v":"2.0.0","pairingId":"p","mobilePublicKeyB64":"k"})").ok());
  const std::string unclosed = std::string(5000, '[') + std::string(4999, ']');
  EXPECT_FALSE(parse_hello(R"({"x":)" + unclosed + R"(,"v":"2.0.0","pairingId":"p","mobilePublicKeyB64":"k"})").ok());
}

TEST(ResumeHello, SixFieldsByNameOrPlace) {
  auto named = parse_resume_hello(
      R"({"proofB64":"f","nonceB64":"n","mobilePublicKeyB64":"k","deviceId":"d","type":"HELLO_RESUME","v":"2.0.0"})");
  ASSERT_TRUE(named.ok());
  EXPECT_EQ(named->type, "HELLO_RESUME");
  EXPECT_EQ(named->device_id, "d");
  EXPECT_EQ(named->nonce_b64, "n");
  EXPECT_EQ(named->proof_b64, "f");
  auto placed = parse_resume_hello(R"(["2.0.0","HELLO_RESUME","d","k","n","f"])");
  ASSERT_TRUE(placed.ok());
  EXPECT_EQ(placed->mobile_public_key_b64, "k");
  EXPECT_FALSE(parse_resume_hello(R"(["2.0.0","HELLO_RESUME","d","k","n"])").ok());
  EXPECT_FALSE(parse_resume_hello(R"({"v":"2.0.0","type":"HELLO_RESUME","deviceId":"d","mobilePublicKeyB64":"k","nonceB64":"n"})").ok());
}

TEST(EncryptedFrame, SequenceNumbers) {
  struct Case { const char* seq; bool ok; std::uint64_t value; };
  const Case cases[] = {
      {"0", true, 0},
      {"18446744073709551615", true, 18446744073709551615ull},
      {"18446744073709551616", false, 0},
      {"-1", false, 0},
      {"-0", false, 0},
      {"1.0", false, 0},
      {"1e0", false, 0},
      {"01", false, 0},
      {"\"4\"", false, 0},
      {"null", false, 0},
      {"+1", false, 0},
  };
  for (const auto& c : cases) {
    const std::string text =
        std::string(R"({"v":"2.0.0","pairingId":"p","type":"DATA","seq":)") + c.seq + R"(,"ciphertextB64":"c"})";
    auto frame = parse_encrypted_frame(text);
    ASSERT_EQ(frame.ok(), c.ok) << c.seq;
    if (c.ok) {
      EXPECT_EQ(frame->seq, c.value);
    }
  }
  auto placed = parse_encrypted_frame(R"(["2.0.0","p","PULL",4,"c"])");
  ASSERT_TRUE(placed.ok());
  EXPECT_EQ(placed->type, "PULL");
  EXPECT_EQ(placed->seq, 4u);
}

TEST(EncryptedFrame, WrittenCompactInDeclarationOrder) {
  EncryptedFrame frame{"2.0.0", "a\"b/é\\\x01\x1f\b\t\n\f\r", "ACK", 0, "Zm9v"};
  EXPECT_EQ(encrypted_frame_json(frame),
            R"({"v":"2.0.0","pairingId":"a\"b/é\\\u0001\u001f\b\t\n\f\r","type":"ACK","seq":0,"ciphertextB64":"Zm9v"})");
  auto back = parse_encrypted_frame(encrypted_frame_json(frame));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back->pairing_id, frame.pairing_id);
}

// The line a reply is sent as: the frame's JSON with the sealed bytes in
// Base64 (each padding, and a long reply) and its LF, in a string no larger
// than that line, since the reply is held in it while the phone reads.
TEST(EncryptedFrame, ItsLineIsWrittenInOneStringOfItsSize) {
  const EncryptedFrame head{"2.0.0", "resume-a\"b-Zm9v", "PULL_RESULT", 7, ""};
  for (const std::size_t size : {0u, 1u, 2u, 3u, 16u, 2'000'000u}) {
    SCOPED_TRACE(size);
    std::string sealed(size, '\0');
    for (std::size_t i = 0; i < size; ++i) sealed[i] = static_cast<char>(i * 131);
    EncryptedFrame whole = head;
    whole.ciphertext_b64 = encode_b64(sealed);
    const std::string line = encrypted_frame_line(head, sealed);
    EXPECT_EQ(line, encrypted_frame_json(whole) + "\n");
    EXPECT_LE(line.capacity(), line.size() + 1);
  }
}

}  // namespace
}  // namespace zunda
