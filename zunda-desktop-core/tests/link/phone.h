// A phone of our own for the tests: the phone's side of the pairing and resume
// handshakes and of the encrypted session, on the same libraries as the desktop.
// It plays by the rules unless a test makes it cheat (raw lines, own frames).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "json/json.h"
#include "pairing/frame.h"
#include "pairing/keys.h"
#include "link/line_reader.h"
#include "pairing/secret.h"
#include "platform/socket.h"

namespace zunda::testing {

// The phone seals with the desktop's inbound keys and opens with its outbound ones.
struct PhoneKeys {
  SessionKeys seal;
  SessionKeys open;
};

// The phone's half of a first pairing, from the QR's texts.
struct PhonePairing {
  X25519Secret secret = generate_secret();
  std::string public_key_b64 = encode_public_key(public_key_of(secret));

  std::string device_id() const { return device_fingerprint(public_key_b64); }
  // The Hello line, without its LF.
  std::string hello_line(std::string_view pairing_id) const;
  Result<PhoneKeys> session_keys(std::string_view desktop_key_b64, std::string_view pairing_id,
                                 std::string_view challenge_hash_b64) const;
  Result<ResumeKey> resume_key(std::string_view desktop_key_b64, std::string_view pairing_id,
                               std::string_view challenge_hash_b64) const;
};

// The phone's half of a resume with the key kept from its pairing.
struct PhoneResume {
  std::string device_id;
  std::string nonce_b64;
  X25519Secret secret = generate_secret();
  std::string public_key_b64 = encode_public_key(public_key_of(secret));

  std::string pairing_id() const { return resume_pairing_id(device_id, nonce_b64); }
  // The ResumeHello line with its proof, without its LF.
  std::string hello_line(const ResumeKey& key) const;
  // Checks RESUME_ACCEPT's tag and derives the session keys from it.
  Result<PhoneKeys> accept(const ResumeKey& key, std::string_view accept_line) const;
};

// Derives the phone's keys of a session from both public key texts.
Result<PhoneKeys> phone_session_keys(const X25519Secret& phone_secret, std::string_view desktop_key_b64,
                                     std::string_view phone_key_b64, std::string_view pairing_id,
                                     std::string_view context);

// One phone end of a connection.
class PhoneLink {
 public:
  struct Reply {
    std::string type;
    json::Value payload;
  };

  explicit PhoneLink(platform::Stream stream);

  // Handshake lines, before the keys exist.
  Status send_line(std::string_view line);  // the LF is added
  Result<std::optional<std::string>> read_plain_line();

  // From here on the session: frames sealed and opened in order.
  void start_session(PhoneKeys keys, std::string pairing_id);
  EncryptedFrame seal(std::string_view type, std::string_view plaintext, std::uint64_t seq) const;
  Status send(std::string_view type, std::string_view plaintext);  // the next seq
  // Several frames in one write, so they arrive in one segment.
  Status send_together(std::initializer_list<std::pair<std::string_view, std::string_view>> frames);
  Status send_frame(const EncryptedFrame& frame);
  // The desktop's next frame, checked as the phone checks it; none when it closed.
  Result<std::optional<Reply>> receive();
  // The same read at the pace of a slow phone: `chunk` bytes, then a pause,
  // again and again; "lectura lenta sin fin" once `at_most` has passed.
  Result<std::optional<Reply>> receive_slowly(std::size_t chunk, std::chrono::milliseconds pause,
                                              std::chrono::milliseconds at_most);
  std::uint64_t next_seq() const { return next_; }

  platform::Stream& writer() { return writer_; }
  void close();

 private:
  LineReader reader_;
  platform::Stream writer_;
  std::optional<PhoneKeys> keys_;
  std::string pairing_id_;
  std::uint64_t next_ = 0, expected_ = 0;
  Result<std::optional<Reply>> open_line(Result<std::optional<std::string>> line);

  std::atomic<bool> never_{false};
};

}  // namespace zunda::testing
