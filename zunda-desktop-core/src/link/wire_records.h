// The records read from the phone, and the session line written to it. A record
// is a JSON object with exactly its keys (in any order, unknown keys skipped, a
// key twice refused) or an array of its fields in declaration order. A failure
// carries no detail: each caller answers with its own fixed text.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "pairing/frame.h"

namespace zunda {

// The phone's first line on a pairing connection.
struct Hello {
  std::string v;
  std::string pairing_id;
  std::string mobile_public_key_b64;
};

// The phone's first line on a reconnect connection.
struct ResumeHello {
  std::string v;
  std::string type;
  std::string device_id;
  std::string mobile_public_key_b64;
  std::string nonce_b64;
  std::string proof_b64;
};

Result<Hello> parse_hello(std::string_view text);
Result<ResumeHello> parse_resume_hello(std::string_view text);
Result<EncryptedFrame> parse_encrypted_frame(std::string_view text);

// {"v":…,"pairingId":…,"type":…,"seq":…,"ciphertextB64":…}, without the LF.
std::string encrypted_frame_json(const EncryptedFrame& frame);
// The line of a frame whose ciphertext is `sealed` in Base64, as
// encrypted_frame_json writes it and a LF, in one string of its own size:
// `head` is the frame without its ciphertext, and the Base64 is written
// straight into its place.
std::string encrypted_frame_line(const EncryptedFrame& head, std::string_view sealed);

}  // namespace zunda
