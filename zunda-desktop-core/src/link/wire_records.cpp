// Strict readers of the phone's records, straight from the line's text: no
// general JSON value is built, and values under unknown keys are only walked.
#include "link/wire_records.h"

#include <array>
#include <span>

#include "base/base64.h"
#include "json/json.h"
#include "json/record.h"

namespace zunda {

namespace {

using json::Reader;

Error invalid() { return fail("registro inválido"); }

// A text field: a JSON string only, strictly decoded.
Status read_text(Reader& r, std::string& out) {
  r.skip_whitespace();
  if (r.peek() != '"') return invalid();
  auto s = r.string();
  if (!s) return invalid();
  out = std::move(*s);
  return ok_status();
}

// A plain unsigned integer: no sign, fraction, exponent or leading zero.
Status read_u64(Reader& r, std::uint64_t& out) {
  r.skip_whitespace();
  const auto c = r.peek();
  if (!c || *c < '0' || *c > '9') return invalid();
  auto v = r.value();
  if (!v || !v->is_integer() || v->integer_negative()) return invalid();
  out = v->integer_magnitude();
  return ok_status();
}

// The one shape of the three records: object or array form, then only white
// space. Values under unknown keys are checked for their form only.
Status read_record(std::string_view text, std::string_view name, std::span<const json::RecordField> fields,
                   const json::FieldReader& field) {
  if (!json::read_record(text, {name, fields, Reader::Skip::form_only}, field)) return invalid();
  return ok_status();
}

}  // namespace

Result<Hello> parse_hello(std::string_view text) {
  static constexpr std::array<json::RecordField, 3> fields = {{{"v"}, {"pairingId"}, {"mobilePublicKeyB64"}}};
  Hello h;
  std::string* texts[] = {&h.v, &h.pairing_id, &h.mobile_public_key_b64};
  auto s = read_record(text, "struct Hello", fields, [&](std::size_t i, Reader& r) { return read_text(r, *texts[i]); });
  if (!s) return std::move(s).take_error();
  return h;
}

Result<ResumeHello> parse_resume_hello(std::string_view text) {
  static constexpr std::array<json::RecordField, 6> fields = {
      {{"v"}, {"type"}, {"deviceId"}, {"mobilePublicKeyB64"}, {"nonceB64"}, {"proofB64"}}};
  ResumeHello h;
  std::string* texts[] = {&h.v, &h.type, &h.device_id, &h.mobile_public_key_b64, &h.nonce_b64, &h.proof_b64};
  auto s = read_record(text, "struct ResumeHello", fields,
                       [&](std::size_t i, Reader& r) { return read_text(r, *texts[i]); });
  if (!s) return std::move(s).take_error();
  return h;
}

Result<EncryptedFrame> parse_encrypted_frame(std::string_view text) {
  static constexpr std::array<json::RecordField, 5> fields = {
      {{"v"}, {"pairingId"}, {"type"}, {"seq"}, {"ciphertextB64"}}};
  EncryptedFrame f;
  std::string* texts[] = {&f.v, &f.pairing_id, &f.type, nullptr, &f.ciphertext_b64};
  auto s = read_record(text, "struct EncryptedFrame", fields, [&](std::size_t i, Reader& r) {
    return texts[i] ? read_text(r, *texts[i]) : read_u64(r, f.seq);
  });
  if (!s) return std::move(s).take_error();
  return f;
}

std::string encrypted_frame_json(const EncryptedFrame& frame) {
  json::Writer w;
  w.begin_object();
  w.key("v").string(frame.v);
  w.key("pairingId").string(frame.pairing_id);
  w.key("type").string(frame.type);
  w.key("seq").unsigned_integer(frame.seq);
  w.key("ciphertextB64").string(frame.ciphertext_b64);
  w.end_object();
  return w.take();
}

std::string encrypted_frame_line(const EncryptedFrame& head, std::string_view sealed) {
  EncryptedFrame empty = head;
  empty.ciphertext_b64.clear();
  // Base64 needs no escape, so the text goes between the quotes of an empty one.
  const std::string around = encrypted_frame_json(empty);
  constexpr std::string_view kEnd = "\"}";
  std::string line;
  line.reserve(around.size() + (sealed.size() + 2) / 3 * 4 + 2);  // and the LF, and the NUL the encoder writes
  line.append(around, 0, around.size() - kEnd.size());
  append_b64(line, sealed);
  line += kEnd;
  line += '\n';
  return line;
}

}  // namespace zunda
