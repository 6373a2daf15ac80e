// JSON as the page, the store and the phone link speak it: a strict reader whose
// error texts cross the command boundary as they are, and a compact writer.
//
// The reader keeps how a number was written: an integer (signed or unsigned 64-bit)
// or a floating-point value (any fraction or exponent, or an integer too large for
// 64 bits). Objects keep their members in the order read; a repeated key keeps its
// place and takes its last value. Errors end with " at line L column C", C counted
// in bytes since the last line feed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.h"

namespace zunda::json {

// Deeper nesting than this fails with "recursion limit exceeded".
inline constexpr std::size_t kMaxDepth = 127;

class Value;

// Members in the order they were added or read.
class Object {
 public:
  using Member = std::pair<std::string, Value>;

  Object() = default;
  Object(const Object& other);
  Object(Object&&) noexcept = default;
  Object& operator=(const Object& other);
  Object& operator=(Object&&) noexcept = default;
  ~Object();

  // Replaces the value of an existing key in place, else appends.
  void set(std::string key, Value value);
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  bool contains(std::string_view key) const { return find(key) != nullptr; }

  // Defined below, where Value is complete.
  std::size_t size() const;
  bool empty() const;
  std::vector<Member>::const_iterator begin() const;
  std::vector<Member>::const_iterator end() const;
  const std::vector<Member>& members() const { return members_; }

  friend bool operator==(const Object& a, const Object& b);

 private:
  void build_index();
  std::vector<Member> members_;
  // Only for larger objects, so that reading stays linear.
  std::unique_ptr<std::unordered_map<std::string, std::size_t>> index_;
};

using Array = std::vector<Value>;

class Value {
 public:
  enum class Kind { null, boolean, integer, floating, string, array, object };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(std::int64_t i) : v_(Integer{i < 0, static_cast<std::uint64_t>(i)}) {}
  Value(int i) : Value(static_cast<std::int64_t>(i)) {}
  Value(std::uint64_t u) : v_(Integer{false, u}) {}
  Value(double d) : v_(d) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(Object o) : v_(std::move(o)) {}

  Kind kind() const;
  bool is_null() const { return kind() == Kind::null; }
  bool is_bool() const { return kind() == Kind::boolean; }
  bool is_integer() const { return kind() == Kind::integer; }
  bool is_floating() const { return kind() == Kind::floating; }
  bool is_number() const { return is_integer() || is_floating(); }
  bool is_string() const { return kind() == Kind::string; }
  bool is_array() const { return kind() == Kind::array; }
  bool is_object() const { return kind() == Kind::object; }

  // Each is none when the value is of another kind or out of range.
  std::optional<bool> as_bool() const;
  std::optional<std::int64_t> as_i64() const;
  std::optional<std::uint64_t> as_u64() const;
  // Any number; integers convert.
  std::optional<double> as_f64() const;

  // These require the kind (checked by the caller).
  bool boolean() const { return std::get<bool>(v_); }
  double floating() const { return std::get<double>(v_); }
  const std::string& string() const { return std::get<std::string>(v_); }
  const Array& array() const { return std::get<Array>(v_); }
  Array& array() { return std::get<Array>(v_); }
  const Object& object() const { return std::get<Object>(v_); }
  Object& object() { return std::get<Object>(v_); }
  // An integer as sign and magnitude (magnitude of i64 min is 2^63).
  bool integer_negative() const { return std::get<Integer>(v_).negative; }
  std::uint64_t integer_magnitude() const;

  friend bool operator==(const Value& a, const Value& b);

 private:
  // negative: bits hold the two's complement i64; otherwise the u64 itself.
  struct Integer {
    bool negative;
    std::uint64_t bits;
    friend bool operator==(const Integer&, const Integer&) = default;
  };
  std::variant<std::nullptr_t, bool, Integer, double, std::string, Array, Object> v_{nullptr};
};

inline std::size_t Object::size() const { return members_.size(); }
inline bool Object::empty() const { return members_.empty(); }
inline std::vector<Object::Member>::const_iterator Object::begin() const { return members_.begin(); }
inline std::vector<Object::Member>::const_iterator Object::end() const { return members_.end(); }

// How an error message describes a value that was found: "null", "boolean `true`",
// "integer `-1`", "floating point `20000.0`", "string \"5\"", "sequence", "map".
std::string describe(const Value& value);
// How many containers deep the value goes (0 for a scalar), counted without
// recursion, so that it can be held against kMaxDepth.
std::size_t nesting(const Value& value);
// The text of a string as such a description shows it, quotes and escapes included.
std::string describe_string(std::string_view text);
// A double as the descriptions show it: plain decimal, ".0" added when whole.
std::string describe_double(double d);

// Reads exactly one JSON value; white space may surround it.
Result<Value> parse(std::string_view text);

// The reader itself, for readers of records that need to see members as they come
// (a duplicate key, the position of a fault). Positions are byte offsets.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  void skip_whitespace();
  bool at_end() const { return pos_ >= text_.size(); }
  // The next byte, or none at the end.
  std::optional<char> peek() const;
  void advance() { ++pos_; }
  std::size_t position() const { return pos_; }

  // A whole value; depth counts the containers already open around it.
  Result<Value> value(std::size_t depth = 0);
  // A string, at its opening quote.
  Result<std::string> string();

  // How skip_value checks what it passes over.
  enum class Skip {
    // As value() reads it: the same faults and the same depth limit.
    strict,
    // JSON syntax at any depth; inside strings an escape is checked for its form
    // only (four hexadecimal digits after \u, a surrogate may stand alone) and
    // other bytes not at all.
    form_only,
  };
  // Passes over one value, white space before it included, keeping nothing;
  // depth counts the containers already open around it (strict only).
  Status skip_value(Skip how, std::size_t depth = 0);

  // A fault at the current position (bytes consumed so far).
  Error fail_here(std::string_view message) const;
  // A fault at the next byte, which counts as read.
  Error fail_at_next(std::string_view message) const;
  // Checks that only white space is left ("trailing characters" otherwise).
  Status finish();

 private:
  Result<Value> scalar();
  Result<Value> number();
  Result<Value> literal(std::string_view word, Value v);
  Status skip_string_form();
  // One walk over a value's containers, for value() (Build keeps what it reads)
  // and skip_value() (Pass keeps nothing).
  struct Build;
  struct Pass;
  template <class Sink>
  Status walk(Sink& sink);
  Error fail_at(std::size_t offset, std::string_view message) const;

  std::string_view text_;
  std::size_t pos_ = 0;
};

// The compact writer: no white space; only the quotation mark, the reverse solidus
// and U+0000 to U+001F are escaped; doubles in their shortest round-trip form
// (non-finite ones as null). Records write their keys in declared order through
// key(); a Value's object is written with its keys in ascending byte order.
class Writer {
 public:
  Writer& null();
  Writer& boolean(bool b);
  Writer& integer(std::int64_t i);
  Writer& unsigned_integer(std::uint64_t u);
  Writer& number(double d);
  Writer& string(std::string_view s);
  Writer& value(const Value& v);
  // Text that already is one JSON value, copied as it stands.
  Writer& raw(std::string_view json);

  Writer& begin_array();
  Writer& end_array();
  Writer& begin_object();
  Writer& end_object();
  Writer& key(std::string_view k);

  // Helpers for optional record fields: null when absent.
  Writer& string_or_null(const std::optional<std::string>& s);
  Writer& integer_or_null(const std::optional<std::int64_t>& i);
  Writer& number_or_null(const std::optional<double>& d);

  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void separate();
  std::string out_;
  // One flag per open container: whether it already holds an element.
  std::vector<bool> open_;
  bool after_key_ = false;
};

// A value as compact JSON text.
std::string write(const Value& value);
// A text as a JSON string.
std::string quote(std::string_view text);
// The shortest decimal text that reads back to the same double ("0.0", "0.025",
// "1e20"); the caller handles non-finite values.
std::string format_double(double d);

}  // namespace zunda::json
