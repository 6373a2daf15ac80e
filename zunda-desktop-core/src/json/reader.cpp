// The strict reader. It keeps its own stack of open containers instead of
// recursing, so no input can exhaust the thread's stack.
#include "json/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/utf8.h"

namespace zunda::json {

namespace {

// Turns JSON text into a Value, or passes over one, while a single byte offset moves forward
// through the text. parse() calls value(), which runs walk() with a Build sink; skip_value() runs
// the same walk() with a Pass sink, so both follow one grammar. walk() deals with brackets, commas
// and colons and leaves strings, numbers and words to the sink, which calls back into the reader.
// Reading stops at the first fault, whose line and column are worked out from the offset at that
// moment. value() stops right after its value, so finish() has to follow where nothing else may
// come.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for a byte that is no hexadecimal digit; callers test for that before they use the
// result as unsigned.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Does not check cp: the caller must rule out surrogates and values past U+10FFFF, as string()
// does. U+00E1 takes the two-byte branch: E1 >> 6 is 3, giving C3, and the low six bits are 21,
// giving A1.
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
  // fail_at_next can pass an offset one past the end, which would make the loop read outside the
  // text.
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
  // What follows the word is not looked at here: the x of "nullx" is left for walk() or finish()
  // to reject.
  return v;
}

// The caller must have seen the opening quote, since it is stepped over unchecked. Each round
// copies a run of plain ASCII, then deals with the one byte that stopped it: the closing quote, a
// control character, a multi-byte sequence or an escape.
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
      // Length 0 means ill-formed UTF-8. Otherwise the bytes are copied as they stand, and cp is
      // not needed.
      const std::size_t len = utf8_sequence(text_, pos_, cp);
      if (len == 0) return fail_at_next("invalid unicode code point");
      out.append(text_.substr(pos_, len));
      pos_ += len;
      continue;
    }
    // An escape.
    ++pos_;
    if (at_end()) return fail_here("EOF while parsing a string");
    // The escape letter is consumed before it is judged, so the default branch uses fail_here and
    // still counts it as read.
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
        // Reads exactly four digits and leaves the position after them, so the surrogate checks
        // below also report with fail_here.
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
        // A trailing surrogate cannot come first; letting it through would make append_utf8 write
        // ill-formed UTF-8.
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

// Starts at a minus sign or a digit, which scalar() has checked. It scans the whole literal by
// JSON's grammar first, then picks the narrowest fitting form: a 64-bit integer if there is no
// fraction or exponent, else a double.
Result<Value> Reader::number() {
  const std::size_t start = pos_;
  const bool negative = text_[pos_] == '-';
  if (negative) ++pos_;
  if (at_end()) return fail_here("EOF while parsing a value");
  if (!is_digit(text_[pos_])) return fail_at_next("invalid number");

  std::uint64_t magnitude = 0;
  bool overflow = false;
  // A leading zero must stand alone: "0" and "0.5" pass, "01" fails.
  if (text_[pos_] == '0') {
    ++pos_;
    if (!at_end() && is_digit(text_[pos_])) return fail_at_next("invalid number");
  } else {
    while (!at_end() && is_digit(text_[pos_])) {
      const auto d = static_cast<std::uint64_t>(text_[pos_] - '0');
      // Tests before multiplying, so the product cannot wrap. 18446744073709551615 still fits;
      // with a last digit of 6 the limit drops to 1844674407370955160, the magnitude so far is one
      // more, and overflow is set. The flag stays set, and magnitude is then not used.
      if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10) overflow = true;
      else magnitude = magnitude * 10 + d;
      ++pos_;
    }
  }

  bool floating = false;
  // At least one digit is required after a point or an exponent mark, so "1." and "1e+" fail.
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
    // Subtracting in unsigned arithmetic lets -9223372036854775808 through without signed
    // overflow. One further below zero does not fit and is read as a double.
    if (magnitude <= kMinMagnitude) return Value(static_cast<std::int64_t>(std::uint64_t{0} - magnitude));
  }

  const std::string_view literal = text_.substr(start, pos_ - start);
  double d = 0;
  // from_chars ignores the locale, so the decimal point is a dot whatever the process has set.
  auto r = std::from_chars(literal.data(), literal.data() + literal.size(), d);
  if (r.ec == std::errc::result_out_of_range) {
    // Either too large or too small for a double: tell them apart by where the
    // first significant digit stands against the decimal point.
    // The literal is 0.ddd times ten to the power p, times the exponent part.
    long long p = 0;
    // p counts the integer digits from the first significant one on, or goes below zero for zeros
    // after the point. "123" gives 3 and "0.001" gives -2, since it is 0.1 times ten to the -2.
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
      // The cap keeps an exponent of many digits from overflowing long long.
      for (; i < literal.size(); ++i) exponent = std::min<long long>(exponent * 10 + (literal[i] - '0'), 1'000'000'000LL);
      if (neg) exponent = -exponent;
    }
    // "1e400" gives 1 + 400, which is too large and fails; "1e-400" gives 1 - 400 and becomes
    // zero. Out-of-range values lie far from either side of 1, so the sign of the sum settles it.
    if (found && p + exponent > 0) return fail_here("number out of range");
    // A value too small for a double is accepted as zero and keeps its sign.
    d = negative ? -0.0 : 0.0;
  } else if (r.ec != std::errc()) {
    return fail_here("invalid number");
  }
  return Value(d);
}

// Needs a byte at the current position; walk() checks for the end first. The first byte alone
// decides the kind.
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

// What value() keeps of the walk: the containers being filled and the value
// just read.
struct Reader::Build {
  // object decides which of array and members is filled; key holds a member's name until its value
  // is finished.
  struct Frame {
    bool object;
    Array array;
    Object members;
    std::string key;
  };
  Reader& reader;
  std::size_t depth;
  std::vector<Frame> stack;
  // Carries each finished value from scalar(), empty() or close() to add(). After a successful
  // walk it holds the whole result.
  Value current;

  // The 1 is the container about to be opened. With depth 0, 126 open containers allow one more
  // and 127 do not; an empty container counts too, because walk() asks before looking inside.
  bool too_deep() const { return depth + stack.size() + 1 > kMaxDepth; }
  Status scalar() {
    auto s = reader.scalar();
    if (!s) return std::move(s).take_error();
    current = std::move(*s);
    return ok_status();
  }
  Status key() {
    auto k = reader.string();
    if (!k) return std::move(k).take_error();
    stack.back().key = std::move(*k);
    return ok_status();
  }
  void empty(bool object) { current = object ? Value(Object{}) : Value(Array{}); }
  void open(bool object) { stack.push_back(Frame{object, {}, {}, {}}); }
  bool done() const { return stack.empty(); }
  bool in_object() const { return stack.back().object; }
  void add() {
    Frame& f = stack.back();
    if (f.object) f.members.set(std::move(f.key), std::move(current));
    else f.array.push_back(std::move(current));
  }
  void close() {
    Frame& f = stack.back();
    // The contents must be moved out before the pop, which destroys the frame that f refers to.
    current = f.object ? Value(std::move(f.members)) : Value(std::move(f.array));
    stack.pop_back();
  }
};

// What skip_value() keeps of the walk: only whether each open container is an
// object.
struct Reader::Pass {
  Reader& reader;
  Skip how;
  std::size_t depth;
  std::vector<bool> objects;

  // Form-only skipping has no depth limit; nesting costs it one flag per open container.
  bool too_deep() const { return how == Skip::strict && depth + objects.size() + 1 > kMaxDepth; }
  Status string() {
    if (how == Skip::form_only) return reader.skip_string_form();
    // The string is decoded and dropped, so that a strict skip meets the same faults as value().
    auto s = reader.string();
    if (!s) return std::move(s).take_error();
    return ok_status();
  }
  Status scalar() {
    // Strings are taken out first because their check depends on how. Numbers and words use the
    // reader's own scalar() in both modes, so "1e400" fails even in a form-only skip.
    if (reader.text_[reader.pos_] == '"') return string();
    auto s = reader.scalar();
    if (!s) return std::move(s).take_error();
    return ok_status();
  }
  Status key() { return string(); }
  void empty(bool) {}
  void open(bool object) { objects.push_back(object); }
  bool done() const { return objects.empty(); }
  bool in_object() const { return objects.back(); }
  void add() {}
  void close() { objects.pop_back(); }
};

// The outer loop reads the start of a value; the inner one attaches a finished value to its
// container. In "[1,{}]" the bracket opens a container, 1 is added and the comma leads back to the
// outer loop, {} is added as an empty object, and the last bracket closes the array, after which
// the sink is done.
template <class Sink>
Status Reader::walk(Sink& sink) {
  // Reads the key of an object member and the colon after it.
  auto member_key = [&]() -> Status {
    if (auto k = sink.key(); !k) return k;
    skip_whitespace();
    if (at_end()) return fail_here("EOF while parsing an object");
    if (text_[pos_] != ':') return fail_at_next("expected `:`");
    ++pos_;
    return ok_status();
  };

  for (;;) {
    skip_whitespace();
    if (at_end()) return fail_here("EOF while parsing a value");
    const char c = text_[pos_];
    bool complete = true;
    if (c == '[' || c == '{') {
      // Asked before the bracket is consumed, so that fail_at_next points at the bracket itself.
      if (sink.too_deep()) return fail_at_next("recursion limit exceeded");
      ++pos_;
      skip_whitespace();
      if (c == '[') {
        if (at_end()) return fail_here("EOF while parsing a list");
        if (text_[pos_] == ']') {
          ++pos_;
          sink.empty(false);
        } else {
          sink.open(false);
          complete = false;
        }
      } else {
        if (at_end()) return fail_here("EOF while parsing an object");
        if (text_[pos_] == '}') {
          ++pos_;
          sink.empty(true);
        } else if (text_[pos_] != '"') {
          return fail_at_next("key must be a string");
        } else {
          sink.open(true);
          if (auto k = member_key(); !k) return k;
          complete = false;
        }
      }
    } else if (auto s = sink.scalar(); !s) {
      return s;
    }
    // A container just opened has no value to hand over yet. Its first element comes next; for an
    // object the first key and colon are already read.
    if (!complete) continue;

    // Hand the finished value to the containers around it, closing those that end.
    for (;;) {
      // Nothing is open, so this was the outermost value. The position stays right behind it, and
      // following bytes are not examined.
      if (sink.done()) return ok_status();
      const bool object = sink.in_object();
      sink.add();
      skip_whitespace();
      if (at_end()) return fail_here(object ? "EOF while parsing an object" : "EOF while parsing a list");
      const char n = text_[pos_];
      if (n == ',') {
        ++pos_;
        // A closing bracket after a comma is a fault, not an empty element. If the text ends here
        // inside an array, the outer loop reports it as a missing value.
        skip_whitespace();
        if (object) {
          if (at_end()) return fail_here("EOF while parsing a value");
          if (text_[pos_] == '}') return fail_at_next("trailing comma");
          if (text_[pos_] != '"') return fail_at_next("key must be a string");
          if (auto k = member_key(); !k) return k;
        } else if (!at_end() && text_[pos_] == ']') {
          return fail_at_next("trailing comma");
        }
        break;  // the next member's value
      }
      if (n == (object ? '}' : ']')) {
        ++pos_;
        sink.close();
        // The closed container is now itself a finished value, so it goes round again to be added
        // to its parent.
        continue;
      }
      return fail_at_next(object ? "expected `,` or `}`" : "expected `,` or `]`");
    }
  }
}

Result<Value> Reader::value(std::size_t depth) {
  Build build{*this, depth, {}, {}};
  if (auto s = walk(build); !s) return std::move(s).take_error();
  // current is moved out only after success; on a fault the partly filled containers are dropped
  // with build.
  return std::move(build.current);
}

Status Reader::skip_value(Skip how, std::size_t depth) {
  Pass pass{*this, how, depth, {}};
  return walk(pass);
}

// A string under the form-only rule, at its opening quote.
Status Reader::skip_string_form() {
  ++pos_;  // the opening quote
  for (;;) {
    if (at_end()) return fail_here("EOF while parsing a string");
    const auto b = static_cast<unsigned char>(text_[pos_]);
    if (b == '"') {
      ++pos_;
      return ok_status();
    }
    if (b < 0x20) return fail_at_next("control character (\\u0000-\\u001F) found while parsing a string");
    // Bytes from 0x80 up pass here without a UTF-8 check.
    ++pos_;
    if (b != '\\') continue;
    if (at_end()) return fail_here("EOF while parsing a string");
    // Consuming the escaped byte keeps the quote in \" from ending the string.
    const char e = text_[pos_++];
    if (e == 'u') {
      for (int k = 0; k < 4; ++k) {
        if (at_end()) return fail_here("EOF while parsing a string");
        if (hex_value(text_[pos_]) < 0) return fail_at_next("invalid escape");
        ++pos_;
      }
    } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
      return fail_here("invalid escape");
    }
  }
}

Result<Value> parse(std::string_view text) {
  Reader reader(text);
  auto v = reader.value();
  if (!v) return v;
  // Without this call "1 2" would be accepted as 1.
  if (auto end = reader.finish(); !end) return std::move(end).take_error();
  return v;
}

}  // namespace zunda::json
