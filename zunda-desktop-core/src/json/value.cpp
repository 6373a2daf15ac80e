// JSON values: ordered objects, numbers as they were written, and how error
// texts describe a value.
#include "json/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "json/digits.h"

namespace zunda::json {

// ---------------------------------------------------------------- Object

namespace {
// The largest member count that is still searched one by one; the set that adds the seventeenth
// member builds the index.
constexpr std::size_t kIndexFrom = 16;
}

// The index is owned through a unique pointer, so a copy builds its own from the copied members.
Object::Object(const Object& other) : members_(other.members_) {
  if (other.index_) build_index();
}

Object& Object::operator=(const Object& other) {
  if (this != &other) {
    members_ = other.members_;
    // Dropped before the rebuild because its positions describe the old members, and other may
    // have no index to replace it with.
    index_.reset();
    if (other.index_) build_index();
  }
  return *this;
}

Object::~Object() = default;

// Maps a copy of each key to its position in members_, not to an address, so the entries survive
// the members being moved in memory. If a key occurred twice, emplace would keep the first
// position, which is also the one the scan in find returns.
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

// An existing key keeps its place in the order and gets the new value; a new key goes to the end.
void Object::set(std::string key, Value value) {
  if (Value* existing = find(key)) {
    *existing = std::move(value);
    return;
  }
  members_.emplace_back(std::move(key), std::move(value));
  // Reads the key back from the stored member, since the parameter has been moved from.
  if (index_) index_->emplace(members_.back().first, members_.size() - 1);
  else if (members_.size() > kIndexFrom) build_index();
}

// Order counts: the same members set in a different order compare unequal. The index takes no
// part.
bool operator==(const Object& a, const Object& b) { return a.members_ == b.members_; }

// ---------------------------------------------------------------- Value

Value::Kind Value::kind() const { return static_cast<Kind>(v_.index()); }

std::optional<bool> Value::as_bool() const {
  if (!is_bool()) return std::nullopt;
  return boolean();
}

// Integers are kept as 64 bits and a sign flag, negatives in two's complement. A value of 2^63 or
// more without the flag does not fit and gives nothing here, though as_u64 still returns it.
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

// Integers beyond 2^53 may be rounded. A negative one has to pass through the signed type first,
// or -1 would come out as about 1.8e19.
std::optional<double> Value::as_f64() const {
  if (is_floating()) return floating();
  if (!is_integer()) return std::nullopt;
  const Integer& n = std::get<Integer>(v_);
  if (n.negative) return static_cast<double>(static_cast<std::int64_t>(n.bits));
  return static_cast<double>(n.bits);
}

// Unsigned wraparound undoes the two's complement: -5 is stored as 2^64 - 5, and zero minus that
// is 5. The lowest int64 gives 2^63 without a signed overflow. The value must be an integer, or
// std::get throws.
std::uint64_t Value::integer_magnitude() const {
  const Integer& n = std::get<Integer>(v_);
  return n.negative ? std::uint64_t{0} - n.bits : n.bits;
}

// The kinds are compared before the contents, so integer 1 and floating 1.0 are unequal.
bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

// ---------------------------------------------------------------- descriptions

namespace {

std::string integer_text(const Value& v) {
  if (auto i = v.as_i64()) return std::to_string(*i);
  // as_i64 gives nothing for an integer only when it is non-negative and too large, so as_u64
  // holds a value here.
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
    // The replacement code point merely steers a malformed step to the default branch, which
    // appends the original bytes and not U+FFFD.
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
  // For 0.05 the digits are "5" and point is -1, so one zero goes between "0." and the digit.
  if (v.point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-v.point), '0');
    out += v.digits;
  } else if (v.point >= n) {
    // 1e21 has the digit "1" and point 22, which takes 21 zeros before ".0". Zero has point 1 and
    // becomes "0.0".
    out += v.digits;
    out.append(static_cast<std::size_t>(v.point - n), '0');
    out += ".0";
  } else {
    // 12.5 has the digits "125" and point 2, so the dot falls after "12".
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

// Counts how many arrays and objects lie inside one another: 0 for a scalar, 1 for `[]`, 2 for
// `[[1],2]`. Pending values are kept in a vector instead of on the call stack, so deep nesting
// cannot exhaust the latter.
std::size_t nesting(const Value& value) {
  std::size_t deepest = 0;
  // Pairs a value with the number of containers around it.
  std::vector<std::pair<const Value*, std::size_t>> pending{{&value, 0}};
  while (!pending.empty()) {
    const auto [at, above] = pending.back();
    pending.pop_back();
    if (at->is_array()) {
      deepest = std::max(deepest, above + 1);
      for (const Value& element : at->array()) pending.emplace_back(&element, above + 1);
    } else if (at->is_object()) {
      deepest = std::max(deepest, above + 1);
      for (const auto& member : at->object()) pending.emplace_back(&member.second, above + 1);
    }
  }
  return deepest;
}

}  // namespace zunda::json
