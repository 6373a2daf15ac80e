/*
 * Plays the phone's side of pairing and of reconnecting against a running desktop, and writes or
 * picks apart the JSON that a session carries. Both roads take the same steps in the same order:
 * connect, send a plain hello line, derive the session keys, start the session on the link, then
 * read the desktop's opening ACK. Pairing also yields the resume key and port that a later resume
 * starts from. A step that fails ends the road at once, and its error goes back to the caller as a
 * Result.
 */
#include "phone_flows.h"

#include <chrono>
#include <thread>

#include "base/base64.h"
#include "base/random.h"
#include "link/pairing_server.h"

namespace zunda::testing {

namespace {

// A missing key and a value that is not a string both come back as "", so callers cannot tell them
// apart from an empty text.
std::string text_of(const json::Object& o, std::string_view key) {
  const json::Value* v = o.find(key);
  return v && v->is_string() ? v->string() : std::string();
}

// Reads the desktop's opening ACK of a session.
Result<json::Value> read_opening(PhoneLink& link) {
  // Three outcomes are kept apart: a failed read, an empty optional when the desktop closed, and a
  // frame, which must be an ACK.
  auto opening = link.receive();
  if (!opening) return std::move(opening).take_error();
  if (!opening->has_value()) return fail("el escritorio cerró la conexión");
  if ((*opening)->type != "ACK") return fail("se esperaba ACK y llegó " + (*opening)->type);
  return std::move((*opening)->payload);
}

}  // namespace

Result<PairingQrFields> read_pairing_qr(std::string_view text) {
  auto qr = json::parse(text);
  if (!qr || !qr->is_object()) return fail("QR ilegible");
  const json::Object& o = qr->object();
  // A QR without "v" reads as "" and is refused here too.
  if (text_of(o, "v") != "zunda-desktop-pairing-v2") return fail("QR de otra versión");
  const json::Value* port = o.find("port");
  // The bound keeps the cast below exact: 65535 passes, while 65536 would wrap to port 0.
  if (!port || !port->as_u64() || *port->as_u64() > 65535) return fail("QR sin puerto");
  return PairingQrFields{text_of(o, "pairingId"),           text_of(o, "host"),
                         static_cast<std::uint16_t>(*port->as_u64()), text_of(o, "expiresAt"),
                         text_of(o, "desktopPublicKeyB64"), text_of(o, "challengeHashB64")};
}

Result<Paired> pair_phone(std::string_view qr_text) {
  auto qr = read_pairing_qr(qr_text);
  if (!qr) return std::move(qr).take_error();
  auto stream = platform::Stream::connect(qr->host, qr->port);
  if (!stream) return std::move(stream).take_error();
  auto link = std::make_unique<PhoneLink>(std::move(*stream));
  // One object serves the hello, both key derivations and the device id, so they all belong to the
  // same pairing.
  const PhonePairing pairing;
  if (auto s = link->send_line(pairing.hello_line(qr->pairing_id)); !s) return std::move(s).take_error();
  auto keys = pairing.session_keys(qr->desktop_key_b64, qr->pairing_id, qr->challenge_hash_b64);
  if (!keys) return std::move(keys).take_error();
  // The session has to start before the opening ACK is read, because that ACK already arrives as a
  // session frame.
  link->start_session(std::move(*keys), qr->pairing_id);
  auto opening = read_opening(*link);
  if (!opening) return std::move(opening).take_error();
  auto resume_key = pairing.resume_key(qr->desktop_key_b64, qr->pairing_id, qr->challenge_hash_b64);
  if (!resume_key) return std::move(resume_key).take_error();

  PairedPhone phone;
  phone.device_id = pairing.device_id();
  phone.resume_key = std::move(*resume_key);
  // The port is read before the opening is moved into the result. An opening without resumePort
  // still pairs, and resume_port stays 0.
  if (opening->is_object()) {
    if (const json::Value* port = opening->object().find("resumePort"); port && port->as_u64())
      phone.resume_port = static_cast<std::uint16_t>(*port->as_u64());
  }
  return Paired{std::move(phone), PhoneSession{std::move(link), std::move(*opening)}};
}

std::string random_nonce_b64() {
  std::uint8_t bytes[16];
  random_bytes(bytes);
  return encode_b64(bytes, sizeof bytes);
}

Result<PairedPhone> pair_through_listener(const std::filesystem::path& database, std::uint16_t resume_port) {
  using namespace std::chrono_literals;
  // Port 0 lets the system pick a free one; the phone learns it from the QR text.
  auto handle = PairingServer::start("127.0.0.1", 0, database, resume_port, PairingTimings{600s, 5ms, 100ms});
  if (!handle) return std::move(handle).take_error();
  auto paired = pair_phone(handle->qr());
  if (!paired) return std::move(paired).take_error();
  if (auto closed = paired->session.link->send("CLOSE", "{}"); !closed) return std::move(closed).take_error();
  // A sent CLOSE does not mean the desktop has handled it, so the phase is polled every 5 ms for
  // up to 10 s while the handle is still alive. Only "done" ends the wait early; a pairing that
  // stops in another phase uses up the whole time.
  for (const auto until = std::chrono::steady_clock::now() + 10s; PairingServer::status(*handle).phase != "done";) {
    if (std::chrono::steady_clock::now() > until) return fail("la vinculación no terminó");
    std::this_thread::sleep_for(5ms);
  }
  return std::move(paired->phone);
}

// The nonce comes from the caller, so a test can send the same one twice.
Result<Resumed> resume_phone(std::string_view host, std::uint16_t port, const PairedPhone& phone,
                             std::string nonce_b64) {
  auto stream = platform::Stream::connect(host, port);
  if (!stream) return std::move(stream).take_error();
  return resume_phone_on(std::move(*stream), phone, std::move(nonce_b64));
}

Result<Resumed> resume_phone_on(platform::Stream stream, const PairedPhone& phone, std::string nonce_b64) {
  auto link = std::make_unique<PhoneLink>(std::move(stream));
  PhoneResume resume;
  resume.device_id = phone.device_id;
  resume.nonce_b64 = std::move(nonce_b64);
  if (auto s = link->send_line(resume.hello_line(phone.resume_key)); !s) return std::move(s).take_error();
  // No session keys exist yet, so the answer is read as a plain line.
  auto answer = link->read_plain_line();
  if (!answer) return std::move(answer).take_error();
  if (!answer->has_value()) return fail("el escritorio cerró la conexión sin responder");
  auto parsed = json::parse(**answer);
  if (!parsed || !parsed->is_object()) return fail("respuesta ilegible: " + **answer);
  // A reject is a successful Result without a session, which lets tests compare its reason. Errors
  // are left for broken connections and unreadable or unacceptable answers.
  if (text_of(parsed->object(), "type") == "RESUME_REJECT") {
    return Resumed{std::nullopt, text_of(parsed->object(), "reason")};
  }
  // The raw line is handed over, not the parsed object, and the pairing id is asked for only once
  // this has succeeded.
  auto keys = resume.accept(phone.resume_key, **answer);
  if (!keys) return std::move(keys).take_error();
  link->start_session(std::move(*keys), resume.pairing_id());
  auto opening = read_opening(*link);
  if (!opening) return std::move(opening).take_error();
  return Resumed{PhoneSession{std::move(link), std::move(*opening)}, ""};
}

// Replies are matched by order alone, so no earlier reply may still be unread on the link. The
// type is not checked: an ERROR frame also counts as success here.
Result<PhoneLink::Reply> request(PhoneLink& link, std::string_view type, std::string_view plaintext) {
  if (auto s = link.send(type, plaintext); !s) return std::move(s).take_error();
  auto reply = link.receive();
  if (!reply) return std::move(reply).take_error();
  if (!reply->has_value()) return fail("el escritorio cerró la conexión");
  return std::move(**reply);
}

std::string envelope_json(std::string_view transfer_id, std::string_view payload_type, std::string_view payload_json,
                          std::string_view source_device_id) {
  json::Writer w;
  w.begin_object();
  w.key("protocolVersion").integer(1);
  w.key("transferId").string(transfer_id);
  w.key("sourceDeviceId").string(source_device_id);
  w.key("createdAt").string("2026-03-02T09:30:00.000Z");
  w.key("payloadType").string(payload_type);
  // The payload is inserted as it stands, so it must already be valid JSON; the other texts go
  // through the writer's string().
  w.key("payload").raw(payload_json);
  w.end_object();
  return w.take();
}

// Keeps the order of the items. Anything without an "items" array gives an empty list, and an
// object item without a transferId gives "".
std::vector<std::string> pulled_transfer_ids(const json::Value& pull_result) {
  std::vector<std::string> ids;
  if (!pull_result.is_object()) return ids;
  const json::Value* items = pull_result.object().find("items");
  if (!items || !items->is_array()) return ids;
  for (const json::Value& item : items->array())
    if (item.is_object()) ids.push_back(text_of(item.object(), "transferId"));
  return ids;
}

// The ids "a" and "b" give {"transferIds":["a","b"]}; an empty list still writes the array, as [].
std::string delivered_json(const std::vector<std::string>& transfer_ids) {
  json::Writer w;
  w.begin_object();
  w.key("transferIds").begin_array();
  for (const std::string& id : transfer_ids) w.string(id);
  w.end_array();
  w.end_object();
  return w.take();
}

}  // namespace zunda::testing
