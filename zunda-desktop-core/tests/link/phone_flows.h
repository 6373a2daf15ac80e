// The whole roads of our test phone: pairing from the QR text, coming back on
// the reconnect port, and the requests of a session. The tests, the phone
// simulator of the window test and the command tests all drive the desktop
// through these, over 127.0.0.1.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "json/json.h"
#include "pairing/secret.h"
#include "phone.h"
#include "platform/socket.h"

namespace zunda::testing {

// The fields of the pairing payload the phone needs.
struct PairingQrFields {
  std::string pairing_id;
  std::string host;
  std::uint16_t port = 0;
  std::string expires_at;
  std::string desktop_key_b64;
  std::string challenge_hash_b64;
};

Result<PairingQrFields> read_pairing_qr(std::string_view text);

// What a paired phone keeps to come back.
struct PairedPhone {
  std::string device_id;
  ResumeKey resume_key;
  std::uint16_t resume_port = 0;
};

// A phone's end of a session that has opened; `opening` is the desktop's first ACK.
struct PhoneSession {
  std::unique_ptr<PhoneLink> link;
  json::Value opening;
};

struct Paired {
  PairedPhone phone;
  PhoneSession session;
};

// Reads the QR text, connects to its host and port and pairs.
Result<Paired> pair_phone(std::string_view qr_text);

// Pairs through a pairing listener of the store's on 127.0.0.1, which tells
// the phone the reconnect port; the pairing ends with CLOSE and its phase "done".
Result<PairedPhone> pair_through_listener(const std::filesystem::path& database, std::uint16_t resume_port);

// The desktop's answer to a resume hello: a session, or the reject reason.
struct Resumed {
  std::optional<PhoneSession> session;
  std::string reject_reason;
};

// A fresh Base64 nonce of 16 random bytes.
std::string random_nonce_b64();

// Comes back on host and port with the key kept from pairing.
Result<Resumed> resume_phone(std::string_view host, std::uint16_t port, const PairedPhone& phone,
                             std::string nonce_b64 = random_nonce_b64());
// The same on a connection the caller made (from another address, with a small receive buffer).
Result<Resumed> resume_phone_on(platform::Stream stream, const PairedPhone& phone,
                                std::string nonce_b64 = random_nonce_b64());

// One frame sent and its reply read.
Result<PhoneLink::Reply> request(PhoneLink& link, std::string_view type, std::string_view plaintext);

// An envelope as the phone sends it.
std::string envelope_json(std::string_view transfer_id, std::string_view payload_type, std::string_view payload_json,
                          std::string_view source_device_id = "telefono-prueba");

// The transfer ids of a PULL_RESULT's items.
std::vector<std::string> pulled_transfer_ids(const json::Value& pull_result);

// A DELIVERED payload for these transfer ids.
std::string delivered_json(const std::vector<std::string>& transfer_ids);

}  // namespace zunda::testing
