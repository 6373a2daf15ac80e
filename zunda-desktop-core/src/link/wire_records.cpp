// Strict readers of the phone's records, straight from the line's text: no
// general JSON value is built, and values under unknown keys are only walked.
#include "link/wire_records.h"

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "json/json.h"

namespace zunda {

namespace {

using json::Reader;

Error invalid() { return fail("registro inválido"); }

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool expect(Reader& r, char c) {
  r.skip_whitespace();
  if (r.peek() != c) return false;
  r.advance();
  return true;
}

// A string under an unknown key: escapes are checked for their form only.
Status skip_string(Reader& r) {
  r.advance();  // the opening quote
  for (;;) {
    const auto c = r.peek();
    if (!c) return invalid();
    r.advance();
    if (*c == '"') return ok_status();
    if (static_cast<unsigned char>(*c) < 0x20) return invalid();
    if (*c != '\\') continue;
    const auto e = r.peek();
    if (!e) return invalid();
    r.advance();
    if (*e == 'u') {
      for (int k = 0; k < 4; ++k) {
        const auto h = r.peek();
        if (!h || !is_hex(*h)) return invalid();
        r.advance();
      }
    } else if (std::string_view("\"\\/bfnrt").find(*e) == std::string_view::npos) {
      return invalid();
    }
  }
}

Status skip_key_and_colon(Reader& r) {
  r.skip_whitespace();
  if (r.peek() != '"') return invalid();
  if (auto s = skip_string(r); !s) return s;
  return expect(r, ':') ? ok_status() : invalid();
}

// Any value, nested to any depth, without recursion and without a depth limit.
Status skip_value(Reader& r) {
  std::vector<char> open;  // the closing bracket of each open container
  for (;;) {
    // A value starts here.
    r.skip_whitespace();
    const auto c = r.peek();
    if (!c) return invalid();
    bool done = true;
    if (*c == '{' || *c == '[') {
      r.advance();
      r.skip_whitespace();
      const char close = *c == '{' ? '}' : ']';
      if (r.peek() == close) {
        r.advance();
      } else {
        if (*c == '{' && !skip_key_and_colon(r)) return invalid();
        open.push_back(close);
        done = false;
      }
    } else if (*c == '"') {
      if (!skip_string(r)) return invalid();
    } else {
      auto scalar = r.value();
      if (!scalar) return invalid();
    }
    if (!done) continue;

    // After a value: close containers or move to the next element.
    for (;;) {
      if (open.empty()) return ok_status();
      r.skip_whitespace();
      const auto n = r.peek();
      if (n == open.back()) {
        r.advance();
        open.pop_back();
        continue;
      }
      if (n != ',') return invalid();
      r.advance();
      r.skip_whitespace();
      if (r.peek() == open.back()) return invalid();  // a trailing comma
      if (open.back() == '}' && !skip_key_and_colon(r)) return invalid();
      break;
    }
  }
}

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

using FieldReader = std::function<Status(std::size_t, Reader&)>;

// The one shape of the three records: object or array form, then only white space.
Status read_record(std::string_view text, std::span<const std::string_view> keys, const FieldReader& field) {
  Reader r(text);
  r.skip_whitespace();
  const auto c = r.peek();
  if (c == '[') {
    r.advance();
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (i > 0 && !expect(r, ',')) return invalid();
      if (!field(i, r)) return invalid();
    }
    if (!expect(r, ']')) return invalid();
  } else if (c == '{') {
    r.advance();
    std::vector<bool> seen(keys.size(), false);
    r.skip_whitespace();
    if (r.peek() == '}') {
      r.advance();
    } else {
      for (;;) {
        r.skip_whitespace();
        if (r.peek() != '"') return invalid();
        auto key = r.string();
        if (!key || !expect(r, ':')) return invalid();
        std::size_t i = 0;
        while (i < keys.size() && keys[i] != *key) ++i;
        if (i < keys.size()) {
          if (seen[i]) return invalid();
          seen[i] = true;
          if (!field(i, r)) return invalid();
        } else if (!skip_value(r)) {
          return invalid();
        }
        if (expect(r, ',')) continue;
        if (expect(r, '}')) break;
        return invalid();
      }
    }
    for (bool s : seen)
      if (!s) return invalid();
  } else {
    return invalid();
  }
  if (!r.finish()) return invalid();
  return ok_status();
}

}  // namespace

Result<Hello> parse_hello(std::string_view text) {
  static constexpr std::array<std::string_view, 3> keys = {"v", "pairingId", "mobilePublicKeyB64"};
  Hello h;
  std::string* fields[] = {&h.v, &h.pairing_id, &h.mobile_public_key_b64};
  auto s = read_record(text, keys, [&](std::size_t i, Reader& r) { return read_text(r, *fields[i]); });
  if (!s) return std::move(s).take_error();
  return h;
}

Result<ResumeHello> parse_resume_hello(std::string_view text) {
  static constexpr std::array<std::string_view, 6> keys = {"v",  "type",     "deviceId", "mobilePublicKeyB64",
                                                           "nonceB64", "proofB64"};
  ResumeHello h;
  std::string* fields[] = {&h.v, &h.type, &h.device_id, &h.mobile_public_key_b64, &h.nonce_b64, &h.proof_b64};
  auto s = read_record(text, keys, [&](std::size_t i, Reader& r) { return read_text(r, *fields[i]); });
  if (!s) return std::move(s).take_error();
  return h;
}

Result<EncryptedFrame> parse_encrypted_frame(std::string_view text) {
  static constexpr std::array<std::string_view, 5> keys = {"v", "pairingId", "type", "seq", "ciphertextB64"};
  EncryptedFrame f;
  std::string* texts[] = {&f.v, &f.pairing_id, &f.type, nullptr, &f.ciphertext_b64};
  auto s = read_record(text, keys, [&](std::size_t i, Reader& r) {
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

}  // namespace zunda
