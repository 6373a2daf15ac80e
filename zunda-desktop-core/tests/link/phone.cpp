/*
 * Plays the phone's end of the protocol: it builds the hello lines, derives the keys that match
 * the desktop's and runs the encrypted session over one socket. First pairing and resume both end
 * in phone_session_keys and differ in the context they pass. The resulting keys go to
 * start_session, which must come before sealing or opening frames, because keys_ is used without a
 * check. From then on next_ numbers the frames sent, and expected_ is what incoming frames are
 * checked against.
 */
#include "phone.h"

#include <thread>
#include <vector>

#include "pairing/labels.h"
#include "link/wire_records.h"

namespace zunda::testing {

namespace {

// A payload that is not JSON becomes null instead of an error, so a test can still look at the
// frame's type.
json::Value parse_or_null(std::string_view text) {
  auto v = json::parse(text);
  return v ? std::move(v).value() : json::Value();
}

}  // namespace

Result<PhoneKeys> phone_session_keys(const X25519Secret& phone_secret, std::string_view desktop_key_b64,
                                     std::string_view phone_key_b64, std::string_view pairing_id,
                                     std::string_view context) {
  auto desktop_key = parse_public_key(desktop_key_b64);
  if (!desktop_key) return std::move(desktop_key).take_error();
  auto shared = x25519_agree(phone_secret, *desktop_key);
  if (!shared) return std::move(shared).take_error();
  // Both derivations take the same inputs and differ only in the direction, which is named from
  // the desktop's side. Swapped, neither side could open the other's frames.
  auto seal = derive_session_keys(*shared, pairing_id, context, desktop_key_b64, phone_key_b64, Direction::Inbound);
  if (!seal) return std::move(seal).take_error();
  auto open = derive_session_keys(*shared, pairing_id, context, desktop_key_b64, phone_key_b64, Direction::Outbound);
  if (!open) return std::move(open).take_error();
  return PhoneKeys{std::move(*seal), std::move(*open)};
}

std::string PhonePairing::hello_line(std::string_view pairing_id) const {
  json::Writer w;
  w.begin_object();
  w.key("v").string(PROTOCOL_VERSION);
  w.key("pairingId").string(pairing_id);
  w.key("mobilePublicKeyB64").string(public_key_b64);
  w.end_object();
  return w.take();
}

Result<PhoneKeys> PhonePairing::session_keys(std::string_view desktop_key_b64, std::string_view pairing_id,
                                             std::string_view challenge_hash_b64) const {
  // The challenge hash from the QR serves as the context here; a resume passes its context tag
  // instead.
  return phone_session_keys(secret, desktop_key_b64, public_key_b64, pairing_id, challenge_hash_b64);
}

Result<ResumeKey> PhonePairing::resume_key(std::string_view desktop_key_b64, std::string_view pairing_id,
                                           std::string_view challenge_hash_b64) const {
  auto desktop_key = parse_public_key(desktop_key_b64);
  if (!desktop_key) return std::move(desktop_key).take_error();
  // The agreement is done again because session_keys does not give out the shared secret.
  auto shared = x25519_agree(secret, *desktop_key);
  if (!shared) return std::move(shared).take_error();
  return derive_resume_key(*shared, pairing_id, challenge_hash_b64, desktop_key_b64, public_key_b64);
}

std::string PhoneResume::hello_line(const ResumeKey& key) const {
  json::Writer w;
  w.begin_object();
  w.key("v").string(PROTOCOL_VERSION);
  w.key("type").string("HELLO_RESUME");
  w.key("deviceId").string(device_id);
  w.key("mobilePublicKeyB64").string(public_key_b64);
  w.key("nonceB64").string(nonce_b64);
  // The tag covers the three values written just above, but in the order device id, nonce, public
  // key.
  w.key("proofB64").string(resume_tag(key, PROOF_TAG_LABEL, {device_id, nonce_b64, public_key_b64}));
  w.end_object();
  return w.take();
}

Result<PhoneKeys> PhoneResume::accept(const ResumeKey& key, std::string_view accept_line) const {
  auto line = json::parse(accept_line);
  if (!line || !line->is_object()) return fail("RESUME_ACCEPT ilegible");
  const json::Object& o = line->object();
  // A missing or non-text field reads as an empty string, so an absent type or version fails the
  // comparison below without a check of its own.
  auto text = [&](std::string_view k) -> std::string {
    const json::Value* v = o.find(k);
    return v && v->is_string() ? v->string() : std::string();
  };
  if (text("type") != "RESUME_ACCEPT" || text("v") != PROTOCOL_VERSION) return fail("no es RESUME_ACCEPT");
  const std::string desktop_key_b64 = text("desktopPublicKeyB64");
  const std::string expected =
      resume_tag(key, ACCEPT_TAG_LABEL, {device_id, nonce_b64, desktop_key_b64, public_key_b64});
  // The tag covers the desktop's public key, so it is checked before that key is used to derive
  // anything.
  if (!constant_time_eq(expected, text("acceptB64"))) return fail("acceptB64 no corresponde");
  const std::string context = resume_context_tag(key, device_id, nonce_b64, desktop_key_b64, public_key_b64);
  return phone_session_keys(secret, desktop_key_b64, public_key_b64, pairing_id(), context);
}

PhoneLink::PhoneLink(platform::Stream stream) : reader_(platform::Stream()) {
  // The clone must be made before the stream is moved into the reader. If cloning fails, writer_
  // stays a default Stream.
  auto clone = stream.try_clone();
  if (clone) writer_ = std::move(*clone);
  reader_ = LineReader(std::move(stream));
}

Status PhoneLink::send_line(std::string_view line) { return writer_.write_all(std::string(line) + "\n"); }

// Nothing sets never_, so the phone's reads end only with a line, a close or a failure.
Result<std::optional<std::string>> PhoneLink::read_plain_line() { return read_line(reader_, never_); }

void PhoneLink::start_session(PhoneKeys keys, std::string pairing_id) {
  keys_.emplace(std::move(keys));
  pairing_id_ = std::move(pairing_id);
  next_ = expected_ = 0;
}

EncryptedFrame PhoneLink::seal(std::string_view type, std::string_view plaintext, std::uint64_t seq) const {
  return encrypt_frame(keys_->seal, pairing_id_, type, seq, plaintext).value();
}

Status PhoneLink::send(std::string_view type, std::string_view plaintext) {
  // The number is used up even when the write fails, so a retry goes out with the next one.
  return send_frame(seal(type, plaintext, next_++));
}

Status PhoneLink::send_together(std::initializer_list<std::pair<std::string_view, std::string_view>> frames) {
  std::string lines;
  // Frames are numbered in list order: with next_ at 4, three frames get 4, 5 and 6.
  for (const auto& [type, plaintext] : frames) lines += encrypted_frame_json(seal(type, plaintext, next_++)) + "\n";
  return writer_.write_all(lines);
}

// next_ stays as it is, so a repeated or forged frame does not shift the numbers of later sends.
Status PhoneLink::send_frame(const EncryptedFrame& frame) { return send_line(encrypted_frame_json(frame)); }

Result<std::optional<PhoneLink::Reply>> PhoneLink::receive() { return open_line(read_line(reader_, never_)); }

Result<std::optional<PhoneLink::Reply>> PhoneLink::receive_slowly(std::size_t chunk, std::chrono::milliseconds pause,
                                                                  std::chrono::milliseconds at_most) {
  // Straight from the socket: the reader holds nothing, since the desktop
  // sends nothing unprompted.
  if (reader_.holds_bytes()) return fail("bytes de otra respuesta en el lector");
  platform::Stream& socket = reader_.stream();
  const auto until = std::chrono::steady_clock::now() + at_most;
  std::string line;
  // chunk must be above 0, or the inner loop never reads and only at_most ends the call.
  std::vector<char> buf(chunk);
  for (;;) {
    if (std::chrono::steady_clock::now() > until) return fail("lectura lenta sin fin");
    for (std::size_t taken = 0; taken < chunk;) {
      // Asks only for the rest of the chunk: with 300 of 1000 bytes taken, at most 700 more.
      auto got = socket.receive(buf.data(), chunk - taken);
      if (!got) return std::move(got).take_error();
      if (got->kind == platform::Received::Kind::end) {
        // A close before the first byte is an orderly end; after part of a line it is a failure.
        if (line.empty()) return std::optional<Reply>();
        return fail("el escritorio cerró a media respuesta");
      }
      // A time-out ends this chunk early, not the whole read; the bytes so far stay in line.
      if (got->kind == platform::Received::Kind::timed_out) break;
      line.append(buf.data(), got->size);
      taken += got->size;
      // Only the new bytes are searched: when 20 bytes bring line to 120, the search starts at
      // 100.
      if (const std::size_t lf = line.find('\n', line.size() - got->size); lf != std::string::npos) {
        if (lf + 1 != line.size()) return fail("bytes tras la respuesta");
        line.pop_back();
        return open_line(std::optional<std::string>(std::move(line)));
      }
    }
    std::this_thread::sleep_for(pause);
  }
}

Result<std::optional<PhoneLink::Reply>> PhoneLink::open_line(Result<std::optional<std::string>> line) {
  if (!line) return std::move(line).take_error();
  if (!line->has_value()) return std::optional<Reply>();
  auto frame = parse_encrypted_frame(**line);
  if (!frame) return fail("marco inválido");
  if (frame->pairing_id != pairing_id_) return fail("pairingId distinto");
  // Checked before decrypting, so a frame out of order is refused even if its content would open.
  if (auto s = check_sequence(expected_, frame->seq); !s) return std::move(s).take_error();
  auto plain = decrypt_frame(keys_->open, *frame);
  if (!plain) return std::move(plain).take_error();
  return std::optional<Reply>(Reply{frame->type, parse_or_null(*plain)});
}

void PhoneLink::close() {
  // Both streams stand for the same connection, so both are closed.
  writer_.close();
  reader_.stream().close();
}

}  // namespace zunda::testing
