// The compact writer, and the shortest round-trip form of a double.
#include "json/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "json/digits.h"

namespace zunda::json {

// Splits a double so that its magnitude is 0.DIGITS times ten to the power of point: 1250 is
// printed as 1.25e+03 and gives "125" with point 4. The value must be finite, because the parse
// relies on the 'e'; describe_double and Writer::number deal with the others beforehand.
Digits shortest_digits(double d) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  Digits out;
  if (!s.empty() && s[0] == '-') {
    out.negative = true;
    s.remove_prefix(1);
  }
  const std::size_t e = s.find('e');
  for (char c : s.substr(0, e))
    if (c != '.') out.digits += c;
  int exp10 = 0;
  // from_chars accepts a minus sign but not a plus, so the plus is stepped over.
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp10);
  out.point = exp10 + 1;
  return out;
}

// Picks plain or exponent form by where the decimal point falls, and gives whole numbers in plain
// form a ".0" so that they still read as floating point.
std::string format_double(double d) {
  const Digits v = shortest_digits(d);
  const std::string& digits = v.digits;
  std::string out = v.negative ? "-" : "";
  const int n = static_cast<int>(digits.size());
  const int kk = v.point;
  // 1e15 has kk 16 and is still padded out in full; 1e16 has kk 17 and falls through to the
  // exponent form.
  if (n <= kk && kk <= 16) {
    out += digits;
    out.append(static_cast<std::size_t>(kk - n), '0');
    out += ".0";
  } else if (0 < kk && kk <= 16) {
    out += digits.substr(0, static_cast<std::size_t>(kk));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(kk));
  } else if (-5 < kk && kk <= 0) {
    // 0.00001 has kk -4 and gets four zeros after the dot; 0.000001 has kk -5 and is written as
    // 1e-6.
    out += "0.";
    out.append(static_cast<std::size_t>(-kk), '0');
    out += digits;
  } else {
    // One digit goes before the dot, so the exponent is kk - 1. 1.25e20 has kk 21 and is written
    // without a plus sign.
    out += digits[0];
    if (n > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(kk - 1);
  }
  return out;
}

namespace {

// Appends the text as a JSON string. Runs that need no escape are copied in one
// go: replies carry thousands of strings, and a byte at a time was the writer's
// largest cost.
void append_quoted(std::string& out, std::string_view text) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  // Start of the bytes not yet copied; it moves past each escaped byte.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so that bytes from 0x80 up pass the test below and UTF-8 text is copied unchanged;
    // as a signed char they would be negative and look like control characters.
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b != '"' && b != '\\') continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    switch (b) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += hex[b >> 4];
        out += hex[b & 0xF];
    }
  }
  // Copies what follows the last escape, or the whole text if there was none.
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

}  // namespace

std::string quote(std::string_view text) {
  std::string out;
  append_quoted(out, text);
  return out;
}

// Runs before every key and value to settle the comma. open_ holds one flag per open container,
// set once it has an entry. In {"a":1,"b":2} key a sets the flag, 1 uses up after_key_ and adds
// nothing, and key b finds the flag set and writes the comma.
void Writer::separate() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!open_.empty()) {
    if (open_.back()) out_ += ',';
    open_.back() = true;
  }
}

Writer& Writer::null() {
  separate();
  out_ += "null";
  return *this;
}

Writer& Writer::boolean(bool b) {
  separate();
  out_ += b ? "true" : "false";
  return *this;
}

Writer& Writer::integer(std::int64_t i) {
  separate();
  out_ += std::to_string(i);
  return *this;
}

Writer& Writer::unsigned_integer(std::uint64_t u) {
  separate();
  out_ += std::to_string(u);
  return *this;
}

Writer& Writer::number(double d) {
  // JSON has no form for NaN or infinity. This returns ahead of separate because null makes that
  // call itself, and a second one would add a stray comma.
  if (!std::isfinite(d)) return null();
  separate();
  out_ += format_double(d);
  return *this;
}

Writer& Writer::string(std::string_view s) {
  separate();
  append_quoted(out_, s);
  return *this;
}

Writer& Writer::string_or_null(const std::optional<std::string>& s) { return s ? string(*s) : null(); }
Writer& Writer::integer_or_null(const std::optional<std::int64_t>& i) { return i ? integer(*i) : null(); }
Writer& Writer::number_or_null(const std::optional<double>& d) { return d ? number(*d) : null(); }

// The text goes in unchecked, so it must be one complete JSON value for the output to stay valid.
Writer& Writer::raw(std::string_view json) {
  separate();
  out_ += json;
  return *this;
}

Writer& Writer::begin_array() {
  // Has to come before the push, since the comma belongs to the enclosing container.
  separate();
  out_ += '[';
  open_.push_back(false);
  return *this;
}

Writer& Writer::end_array() {
  out_ += ']';
  // Needs a matching begin, as popping an empty open_ is undefined. The enclosing container was
  // already marked when this one began.
  open_.pop_back();
  return *this;
}

Writer& Writer::begin_object() {
  separate();
  out_ += '{';
  open_.push_back(false);
  return *this;
}

Writer& Writer::end_object() {
  out_ += '}';
  open_.pop_back();
  return *this;
}

Writer& Writer::key(std::string_view k) {
  separate();
  append_quoted(out_, k);
  out_ += ':';
  after_key_ = true;
  return *this;
}

// Recurses into arrays and objects, so the call depth follows the nesting of the value.
Writer& Writer::value(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::null: return null();
    case Value::Kind::boolean: return boolean(v.boolean());
    case Value::Kind::integer:
      if (auto i = v.as_i64()) return integer(*i);
      return unsigned_integer(*v.as_u64());
    case Value::Kind::floating: return number(v.floating());
    case Value::Kind::string: return string(v.string());
    case Value::Kind::array:
      begin_array();
      for (const Value& e : v.array()) value(e);
      return end_array();
    case Value::Kind::object: {
      // Members are written in byte order of their keys, so two objects that differ only in
      // insertion order give the same text. Sorting pointers leaves the object as it was and
      // copies no member.
      std::vector<const Object::Member*> sorted;
      sorted.reserve(v.object().size());
      for (const auto& m : v.object()) sorted.push_back(&m);
      std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
      begin_object();
      for (const auto* m : sorted) {
        key(m->first);
        value(m->second);
      }
      return end_object();
    }
  }
  return *this;
}

std::string write(const Value& value) {
  Writer w;
  w.value(value);
  return w.take();
}

}  // namespace zunda::json
