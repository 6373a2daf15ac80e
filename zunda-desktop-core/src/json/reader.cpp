// The strict reader and the compact writer. The reader keeps its own stack of open
// containers instead of recursing, so no input can exhaust the thread's stack.
#include "json/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/utf8.h"

namespace zunda::json {

// ---------------------------------------------------------------- Object

namespace {
constexpr std::size_t kIndexFrom = 16;
}

Object::Object(const Object& other) : members_(other.members_) {
  if (other.index_) build_index();
}

Object& Object::operator=(const Object& other) {
  if (this != &other) {
    members_ = other.members_;
    index_.reset();
    if (other.index_) build_index();
  }
  return *this;
}

Object::~Object() = default;

void Object::build_index() {
  index_ = std::make_unique<std::unordered_map<std::string, std::size_t>>();
  index_->reserve(members_.size() * 2);
  for (std::size_t i = 0; i < members_.size(); ++i) index_->emplace(members_[i].first, i);
}

const Value* Object::find(std::string_view key) const {
  if (index_) {
    auto it = index_->find(std::string(key));
    return it == index_->end() ? nullptr : &members_[it->second].second;
  }
  for (const auto& m : members_)
    if (m.first == key) return &m.second;
  return nullptr;
}

Value* Object::find(std::string_view key) {
  return const_cast<Value*>(static_cast<const Object*>(this)->find(key));
}

void Object::set(std::string key, Value value) {
  if (Value* existing = find(key)) {
    *existing = std::move(value);
    return;
  }
  members_.emplace_back(std::move(key), std::move(value));
  if (index_) index_->emplace(members_.back().first, members_.size() - 1);
  else if (members_.size() > kIndexFrom) build_index();
}

bool operator==(const Object& a, const Object& b) { return a.members_ == b.members_; }

// ---------------------------------------------------------------- Value

Value::Kind Value::kind() const { return static_cast<Kind>(v_.index()); }

std::optional<bool> Value::as_bool() const {
  if (!is_bool()) return std::nullopt;
  return boolean();
}

std::optional<std::int64_t> Value::as_i64() const {
  if (!is_integer()) return std::nullopt;
  const Integer& n = std::get<Integer>(v_);
  if (n.negative) return static_cast<std::int64_t>(n.bits);
  if (n.bits > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  return static_cast<std::int64_t>(n.bits);
}

std::optional<std::uint64_t> Value::as_u64() const {
  if (!is_integer() || integer_negative()) return std::nullopt;
  return std::get<Integer>(v_).bits;
}

std::optional<double> Value::as_f64() const {
  if (is_floating()) return floating();
  if (!is_integer()) return std::nullopt;
  const Integer& n = std::get<Integer>(v_);
  if (n.negative) return static_cast<double>(static_cast<std::int64_t>(n.bits));
  return static_cast<double>(n.bits);
}

std::uint64_t Value::integer_magnitude() const {
  const Integer& n = std::get<Integer>(v_);
  return n.negative ? std::uint64_t{0} - n.bits : n.bits;
}

bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

// ---------------------------------------------------------------- descriptions

namespace {

// The shortest round-trip digits of a finite double: |d| = 0.digits * 10^point.
struct Digits {
  bool negative = false;
  std::string digits;
  int point = 0;
};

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
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp10);
  out.point = exp10 + 1;
  return out;
}

}  // namespace

namespace {

std::string integer_text(const Value& v) {
  if (auto i = v.as_i64()) return std::to_string(*i);
  return std::to_string(*v.as_u64());
}

void append_hex(std::string& out, unsigned cp) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, cp, 16);
  out.append(buf, r.ptr);
}

}  // namespace

std::string describe_string(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    // Strings read are valid UTF-8; anything else is shown as the bytes it is.
    const Utf8Step step = utf8_step(text, i);
    const unsigned cp = step.kind == Utf8Step::Kind::well_formed ? step.code_point : 0xFFFD;
    const std::size_t len = step.length;
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case 0: out += "\\0"; break;
      default:
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
          out += "\\u{";
          append_hex(out, cp);
          out += "}";
        } else {
          out.append(text.substr(i, len));
        }
    }
    i += len;
  }
  out += "\"";
  return out;
}

std::string describe_double(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
  // Plain decimal, never an exponent: the shortest digits padded with zeros.
  const Digits v = shortest_digits(d);
  const int n = static_cast<int>(v.digits.size());
  std::string out = v.negative ? "-" : "";
  if (v.point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-v.point), '0');
    out += v.digits;
  } else if (v.point >= n) {
    out += v.digits;
    out.append(static_cast<std::size_t>(v.point - n), '0');
    out += ".0";
  } else {
    out += v.digits.substr(0, static_cast<std::size_t>(v.point));
    out += '.';
    out += v.digits.substr(static_cast<std::size_t>(v.point));
  }
  return out;
}

std::string describe(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::null: return "null";
    case Value::Kind::boolean: return value.boolean() ? "boolean `true`" : "boolean `false`";
    case Value::Kind::integer: return "integer `" + integer_text(value) + "`";
    case Value::Kind::floating: return "floating point `" + describe_double(value.floating()) + "`";
    case Value::Kind::string: return "string " + describe_string(value.string());
    case Value::Kind::array: return "sequence";
    case Value::Kind::object: return "map";
  }
  return "null";
}

// ---------------------------------------------------------------- Reader

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void append_utf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

void Reader::skip_whitespace() {
  while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
}

std::optional<char> Reader::peek() const {
  if (pos_ >= text_.size()) return std::nullopt;
  return text_[pos_];
}

Error Reader::fail_at(std::size_t offset, std::string_view message) const {
  offset = std::min(offset, text_.size());
  std::size_t line = 1, line_start = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return fail(std::string(message) + " at line " + std::to_string(line) + " column " +
              std::to_string(offset - line_start));
}

Error Reader::fail_here(std::string_view message) const { return fail_at(pos_, message); }
Error Reader::fail_at_next(std::string_view message) const { return fail_at(pos_ + 1, message); }

Status Reader::finish() {
  skip_whitespace();
  if (!at_end()) return fail_at_next("trailing characters");
  return ok_status();
}

Result<Value> Reader::literal(std::string_view word, Value v) {
  ++pos_;  // the first letter was seen by the caller
  for (std::size_t k = 1; k < word.size(); ++k) {
    if (at_end()) return fail_here("EOF while parsing a value");
    if (text_[pos_] != word[k]) return fail_at_next("expected ident");
    ++pos_;
  }
  return v;
}

Result<std::string> Reader::string() {
  ++pos_;  // the opening quote
  std::string out;
  for (;;) {
    // Copy the run of bytes that need no attention in one go.
    std::size_t run = pos_;
    while (run < text_.size()) {
      const auto b = static_cast<unsigned char>(text_[run]);
      if (b == '"' || b == '\\' || b < 0x20 || b >= 0x80) break;
      ++run;
    }
    out.append(text_.substr(pos_, run - pos_));
    pos_ = run;
    if (at_end()) return fail_here("EOF while parsing a string");
    const auto b = static_cast<unsigned char>(text_[pos_]);
    if (b == '"') {
      ++pos_;
      return out;
    }
    if (b < 0x20) return fail_at_next("control character (\\u0000-\\u001F) found while parsing a string");
    if (b >= 0x80) {
      unsigned cp = 0;
      const std::size_t len = utf8_sequence(text_, pos_, cp);
      if (len == 0) return fail_at_next("invalid unicode code point");
      out.append(text_.substr(pos_, len));
      pos_ += len;
      continue;
    }
    // An escape.
    ++pos_;
    if (at_end()) return fail_here("EOF while parsing a string");
    const char e = text_[pos_++];
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        auto hex4 = [this]() -> Result<unsigned> {
          unsigned v = 0;
          for (int k = 0; k < 4; ++k) {
            if (at_end()) return fail_here("EOF while parsing a string");
            const int h = hex_value(text_[pos_]);
            if (h < 0) return fail_at_next("invalid escape");
            v = (v << 4) | static_cast<unsigned>(h);
            ++pos_;
          }
          return v;
        };
        auto first = hex4();
        if (!first) return std::move(first).take_error();
        unsigned cp = *first;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail_here("invalid unicode code point");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          for (char want : {'\\', 'u'}) {
            if (at_end()) return fail_here("EOF while parsing a string");
            if (text_[pos_] != want) return fail_at_next("lone leading surrogate in hex escape");
            ++pos_;
          }
          auto second = hex4();
          if (!second) return std::move(second).take_error();
          if (*second < 0xDC00 || *second > 0xDFFF) return fail_here("lone leading surrogate in hex escape");
          cp = 0x10000 + ((cp - 0xD800) << 10) + (*second - 0xDC00);
        }
        append_utf8(out, cp);
        break;
      }
      default:
        return fail_here("invalid escape");
    }
  }
}

Result<Value> Reader::number() {
  const std::size_t start = pos_;
  const bool negative = text_[pos_] == '-';
  if (negative) ++pos_;
  if (at_end()) return fail_here("EOF while parsing a value");
  if (!is_digit(text_[pos_])) return fail_at_next("invalid number");

  std::uint64_t magnitude = 0;
  bool overflow = false;
  if (text_[pos_] == '0') {
    ++pos_;
    if (!at_end() && is_digit(text_[pos_])) return fail_at_next("invalid number");
  } else {
    while (!at_end() && is_digit(text_[pos_])) {
      const auto d = static_cast<std::uint64_t>(text_[pos_] - '0');
      if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10) overflow = true;
      else magnitude = magnitude * 10 + d;
      ++pos_;
    }
  }

  bool floating = false;
  auto digits = [this]() -> Status {
    if (at_end()) return fail_here("EOF while parsing a value");
    if (!is_digit(text_[pos_])) return fail_at_next("invalid number");
    while (!at_end() && is_digit(text_[pos_])) ++pos_;
    return ok_status();
  };
  if (!at_end() && text_[pos_] == '.') {
    ++pos_;
    floating = true;
    if (auto d = digits(); !d) return std::move(d).take_error();
  }
  if (!at_end() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    ++pos_;
    floating = true;
    if (!at_end() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (auto d = digits(); !d) return std::move(d).take_error();
  }

  constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
  if (!floating && !overflow) {
    if (!negative) return Value(magnitude);
    if (magnitude <= kMinMagnitude) return Value(static_cast<std::int64_t>(std::uint64_t{0} - magnitude));
  }

  const std::string_view literal = text_.substr(start, pos_ - start);
  double d = 0;
  auto r = std::from_chars(literal.data(), literal.data() + literal.size(), d);
  if (r.ec == std::errc::result_out_of_range) {
    // Either too large or too small for a double: tell them apart by where the
    // first significant digit stands against the decimal point.
    // The literal is 0.ddd times ten to the power p, times the exponent part.
    long long p = 0;
    bool seen_point = false, found = false;
    std::size_t i = negative ? 1 : 0;
    for (; i < literal.size() && (is_digit(literal[i]) || literal[i] == '.'); ++i) {
      const char ch = literal[i];
      if (ch == '.') {
        seen_point = true;
      } else if (!found) {
        if (ch != '0') {
          found = true;
          if (!seen_point) p = 1;
        } else if (seen_point) {
          --p;
        }
      } else if (!seen_point) {
        ++p;
      }
    }
    long long exponent = 0;
    if (i < literal.size()) {
      ++i;
      bool neg = false;
      if (literal[i] == '+' || literal[i] == '-') neg = literal[i++] == '-';
      for (; i < literal.size(); ++i) exponent = std::min<long long>(exponent * 10 + (literal[i] - '0'), 1'000'000'000LL);
      if (neg) exponent = -exponent;
    }
    if (found && p + exponent > 0) return fail_here("number out of range");
    d = negative ? -0.0 : 0.0;
  } else if (r.ec != std::errc()) {
    return fail_here("invalid number");
  }
  return Value(d);
}

Result<Value> Reader::scalar() {
  const char c = text_[pos_];
  switch (c) {
    case 'n': return literal("null", Value());
    case 't': return literal("true", Value(true));
    case 'f': return literal("false", Value(false));
    case '"': {
      auto s = string();
      if (!s) return std::move(s).take_error();
      return Value(std::move(*s));
    }
    default:
      if (c == '-' || is_digit(c)) return number();
      return fail_at_next("expected value");
  }
}

Result<Value> Reader::value(std::size_t depth) {
  struct Frame {
    bool object;
    Array array;
    Object members;
    std::string key;
  };
  std::vector<Frame> stack;

  // Reads the key of an object member and the colon after it.
  auto member_key = [this](Frame& frame) -> Status {
    auto k = string();
    if (!k) return std::move(k).take_error();
    frame.key = std::move(*k);
    skip_whitespace();
    if (at_end()) return fail_here("EOF while parsing an object");
    if (text_[pos_] != ':') return fail_at_next("expected `:`");
    ++pos_;
    return ok_status();
  };

  for (;;) {
    Value current;
    skip_whitespace();
    if (at_end()) return fail_here("EOF while parsing a value");
    const char c = text_[pos_];
    bool complete = true;
    if (c == '[' || c == '{') {
      if (depth + stack.size() + 1 > kMaxDepth) return fail_at_next("recursion limit exceeded");
      ++pos_;
      skip_whitespace();
      if (c == '[') {
        if (at_end()) return fail_here("EOF while parsing a list");
        if (text_[pos_] == ']') {
          ++pos_;
          current = Array{};
        } else {
          stack.push_back(Frame{false, {}, {}, {}});
          complete = false;
        }
      } else {
        if (at_end()) return fail_here("EOF while parsing an object");
        if (text_[pos_] == '}') {
          ++pos_;
          current = Object{};
        } else if (text_[pos_] != '"') {
          return fail_at_next("key must be a string");
        } else {
          stack.push_back(Frame{true, {}, {}, {}});
          if (auto k = member_key(stack.back()); !k) return std::move(k).take_error();
          complete = false;
        }
      }
    } else {
      auto s = scalar();
      if (!s) return std::move(s).take_error();
      current = std::move(*s);
    }
    if (!complete) continue;

    // Hand the finished value to the containers around it, closing those that end.
    for (;;) {
      if (stack.empty()) return current;
      Frame& f = stack.back();
      if (f.object) f.members.set(std::move(f.key), std::move(current));
      else f.array.push_back(std::move(current));
      skip_whitespace();
      if (at_end()) return fail_here(f.object ? "EOF while parsing an object" : "EOF while parsing a list");
      const char n = text_[pos_];
      if (n == ',') {
        ++pos_;
        skip_whitespace();
        if (f.object) {
          if (at_end()) return fail_here("EOF while parsing a value");
          if (text_[pos_] == '}') return fail_at_next("trailing comma");
          if (text_[pos_] != '"') return fail_at_next("key must be a string");
          if (auto k = member_key(f); !k) return std::move(k).take_error();
        } else if (!at_end() && text_[pos_] == ']') {
          return fail_at_next("trailing comma");
        }
        break;  // the next member's value
      }
      if (n == (f.object ? '}' : ']')) {
        ++pos_;
        current = f.object ? Value(std::move(f.members)) : Value(std::move(f.array));
        stack.pop_back();
        continue;
      }
      return fail_at_next(f.object ? "expected `,` or `}`" : "expected `,` or `]`");
    }
  }
}

Result<Value> parse(std::string_view text) {
  Reader reader(text);
  auto v = reader.value();
  if (!v) return v;
  if (auto end = reader.finish(); !end) return std::move(end).take_error();
  return v;
}

// ---------------------------------------------------------------- Writer

std::string format_double(double d) {
  const Digits v = shortest_digits(d);
  const std::string& digits = v.digits;
  std::string out = v.negative ? "-" : "";
  const int n = static_cast<int>(digits.size());
  const int kk = v.point;
  if (n <= kk && kk <= 16) {
    out += digits;
    out.append(static_cast<std::size_t>(kk - n), '0');
    out += ".0";
  } else if (0 < kk && kk <= 16) {
    out += digits.substr(0, static_cast<std::size_t>(kk));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(kk));
  } else if (-5 < kk && kk <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-kk), '0');
    out += digits;
  } else {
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

std::string quote(std::string_view text) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (b < 0x20) {
          out += "\\u00";
          out += hex[b >> 4];
          out += hex[b & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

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
  if (!std::isfinite(d)) return null();
  separate();
  out_ += format_double(d);
  return *this;
}

Writer& Writer::string(std::string_view s) {
  separate();
  out_ += quote(s);
  return *this;
}

Writer& Writer::string_or_null(const std::optional<std::string>& s) { return s ? string(*s) : null(); }
Writer& Writer::integer_or_null(const std::optional<std::int64_t>& i) { return i ? integer(*i) : null(); }
Writer& Writer::number_or_null(const std::optional<double>& d) { return d ? number(*d) : null(); }

Writer& Writer::raw(std::string_view json) {
  separate();
  out_ += json;
  return *this;
}

Writer& Writer::begin_array() {
  separate();
  out_ += '[';
  open_.push_back(false);
  return *this;
}

Writer& Writer::end_array() {
  out_ += ']';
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
  out_ += quote(k);
  out_ += ':';
  after_key_ = true;
  return *this;
}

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
