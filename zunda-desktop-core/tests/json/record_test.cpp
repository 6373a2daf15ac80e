// The reader's skipper under its two rules, and the record walk: fields by key or
// by place, unknown keys passed over, and each fault with its place.
#include "json/record.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace zunda::json {
namespace {

// "ok <position>" after the skipped value, or the fault.
std::string skip(std::string_view text, Reader::Skip how, std::size_t depth = 0) {
  Reader r(text);
  auto s = r.skip_value(how, depth);
  return s ? "ok " + std::to_string(r.position()) : s.error();
}

// Answers in the same form as skip(), so comparing the two strings checks the end position or the
// whole fault text.
std::string read(std::string_view text, std::size_t depth = 0) {
  Reader r(text);
  auto v = r.value(depth);
  return v ? "ok " + std::to_string(r.position()) : v.error();
}

TEST(JsonSkip, StrictPassesOverExactlyWhatTheReaderReads) {
  // The deepest value the strict rule takes: 127 opening and 127 closing brackets, 254 bytes in
  // all. One more list around it is refused.
  const std::string deep = std::string(127, '[') + std::string(127, ']');
  const char* texts[] = {
      " 1 ,", "\"a\\u00e9\" x", "[1, {\"a\": [true, null]}, \"x\"]", "{}", "[]", "-0.5e3]",
      "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"", "\"a\x01\"", "\"\xff\"", "[1,]", "{\"a\":1,}",
      "{\"a\" 1}", "{1:2}", "[1 2]", "{\"a\":1", "tru", "01", "\"\\x\"", "",
  };
  for (const char* text : texts) EXPECT_EQ(skip(text, Reader::Skip::strict), read(text)) << text;
  // The same depth limit, counted from the containers already open.
  EXPECT_EQ(skip(deep, Reader::Skip::strict), "ok 254");
  EXPECT_EQ(skip("[" + deep + "]", Reader::Skip::strict), read("[" + deep + "]"));
  // With one container already open, the 127th bracket is the 128th container, so the fault comes
  // at column 127.
  EXPECT_EQ(skip(deep, Reader::Skip::strict, 1), "recursion limit exceeded at line 1 column 127");
  EXPECT_EQ(skip(deep, Reader::Skip::strict, 1), read(deep, 1));
}

TEST(JsonSkip, FormOnlyChecksSyntaxAtAnyDepthAndEscapesByTheirShape) {
  struct Case { std::string text; const char* result; };
  const Case cases[] = {
      {R"(["\ud800", "\udc00\ud800", {"\udfff": 1}] ,)", "ok 41"},
      {"\"\xff\xfe\" x", "ok 4"},
      {std::string(5000, '[') + std::string(5000, ']'), "ok 10000"},
      {R"({"a": [1, -2.5e3, true, null, "x"]})", "ok 35"},
      {R"("\u12")", "invalid escape at line 1 column 6"},
      {R"("\x")", "invalid escape at line 1 column 3"},
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {R"({"a":1,})", "trailing comma at line 1 column 8"},
      {R"({"a" 1})", "expected `:` at line 1 column 6"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
      {std::string(5000, '[') + std::string(4999, ']'), "EOF while parsing a list at line 1 column 9999"},
      {"01", "invalid number at line 1 column 2"},
      {"", "EOF while parsing a value at line 1 column 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(skip(c.text, Reader::Skip::form_only), c.result) << c.text;
}

// A record of two texts and an optional integer; what each field read, in order.
struct Pair {
  std::vector<std::string> reads;
  // Stays empty on success. After a fault, reads still holds the fields taken before it.
  std::string error;
};

// The order here gives each field its index in the callback and its place in a record written as a
// list. The false makes n optional: an object may leave it out.
constexpr std::array<RecordField, 3> kFields = {{{"a"}, {"b"}, {"n", false}}};

Pair read_pair(std::string_view text, Reader::Skip unknown = Reader::Skip::strict) {
  Pair out;
  auto s = read_record(text, {"struct Pair", kFields, unknown}, [&out](std::size_t i, Reader& r) -> Status {
    // The record itself is one open container, so the depth for a field's value starts at 1.
    auto v = r.value(1);
    if (!v) return std::move(v).take_error();
    // Only the first two fields must be strings. The value has been read by now, so the fault is
    // placed at its end: {"a":1} gives column 6.
    if (i < 2 && !v->is_string()) return r.fail_here("invalid type: " + describe(*v) + ", expected a string");
    out.reads.push_back(std::string(kFields[i].key) + "=" + write(*v));
    return ok_status();
  });
  if (!s) out.error = s.error();
  return out;
}

TEST(JsonRecord, ReadsFieldsByKeyOrByPlace) {
  struct Case { const char* text; std::vector<std::string> reads; };
  const Case cases[] = {
      {R"({"b":"2","a":"1"})", {"b=\"2\"", "a=\"1\""}},
      {R"( { "a" : "1" , "x" : {"y": [1, {"z": null}]}, "b" : "2", "n": 7 } )", {"a=\"1\"", "b=\"2\"", "n=7"}},
      {R"({"\u0061":"1","b":"2"})", {"a=\"1\"", "b=\"2\""}},
      {R"({"x":1,"x":2,"a":"1","b":"2"})", {"a=\"1\"", "b=\"2\""}},
      {"[\"1\",\"2\",null]\n", {"a=\"1\"", "b=\"2\"", "n=null"}},
  };
  for (const auto& c : cases) {
    const Pair p = read_pair(c.text);
    EXPECT_EQ(p.error, "") << c.text;
    EXPECT_EQ(p.reads, c.reads) << c.text;
  }
}

TEST(JsonRecord, RefusesWithTheReaderTextsWhereTheFaultStands) {
  struct Case { std::string text; const char* error; };
  // A missing field is reported at the closing brace, and the first in kFields order when several
  // are missing. A duplicate is placed at the end of its second key, column 12 in the first case.
  // In the last case five bytes come before the lists and the object is the first container, so
  // the 127th bracket is the 128th container, at column 132.
  const Case cases[] = {
      {R"({"a":"1","a":"1"})", "duplicate field `a` at line 1 column 12"},
      {R"({"a":"1"})", "missing field `b` at line 1 column 9"},
      {R"({"n":1})", "missing field `a` at line 1 column 7"},
      {"{}", "missing field `a` at line 1 column 2"},
      {R"(["1"])", "invalid length 1, expected struct Pair with 3 elements at line 1 column 5"},
      {"[]", "invalid length 0, expected struct Pair with 3 elements at line 1 column 2"},
      {R"(["1","2",null,4])", "trailing characters at line 1 column 15"},
      {R"(["1","2",null,])", "trailing comma at line 1 column 15"},
      {R"(["1" "2"])", "expected `,` or `]` at line 1 column 6"},
      {R"(["1","2",null)", "EOF while parsing a list at line 1 column 13"},
      {R"({"a":1})", "invalid type: integer `1`, expected a string at line 1 column 6"},
      {R"({"a":"1","b":"2"} x)", "trailing characters at line 1 column 19"},
      {R"({"a":"1","b":"2",})", "trailing comma at line 1 column 18"},
      {R"({"a":"1" "b":"2"})", "expected `,` or `}` at line 1 column 10"},
      {R"({"a":"1","b":"2")", "EOF while parsing an object at line 1 column 16"},
      {R"({"a":"1","b":"2",)", "EOF while parsing a value at line 1 column 17"},
      {R"({"a" "1"})", "expected `:` at line 1 column 6"},
      {R"({1:2})", "key must be a string at line 1 column 2"},
      {"\"x\"", "invalid type: string \"x\", expected struct Pair at line 1 column 3"},
      {"7 x", "invalid type: integer `7`, expected struct Pair at line 1 column 1"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {R"({"x":"\ud800","a":"1","b":"2"})", "lone leading surrogate in hex escape at line 1 column 13"},
      {R"({"x":)" + std::string(127, '[') + std::string(127, ']') + R"(,"a":"1","b":"2"})",
       "recursion limit exceeded at line 1 column 132"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_pair(c.text).error, c.error) << c.text;
}

TEST(JsonRecord, ADuplicateIsRefusedBeforeItsValueIsRead) {
  // The second value is a list that never ends. Reading it first would give an EOF fault, so the
  // duplicate text shows that the key is checked before.
  const Pair p = read_pair(R"({"a":"1","a":[)");
  EXPECT_EQ(p.error, "duplicate field `a` at line 1 column 12");
  EXPECT_EQ(p.reads, std::vector<std::string>{"a=\"1\""});
}

TEST(JsonRecord, UnknownKeysFollowTheShapesRule) {
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  // Three values on which the rules differ: a lone surrogate, a byte that is not UTF-8 and 5000
  // nested lists.
  for (const std::string& unknown : {std::string(R"("\ud800")"), std::string("\"\xff\""), deep}) {
    const std::string text = R"({"x":)" + unknown + R"(,"a":"1","b":"2"})";
    EXPECT_EQ(read_pair(text, Reader::Skip::form_only).error, "") << unknown.substr(0, 20);
    EXPECT_NE(read_pair(text, Reader::Skip::strict).error, "") << unknown.substr(0, 20);
  }
  // Bad grammar inside an unknown value is refused even under the looser rule.
  EXPECT_EQ(read_pair(R"({"x":[1,],"a":"1","b":"2"})", Reader::Skip::form_only).error,
            "trailing comma at line 1 column 9");
}

}  // namespace
}  // namespace zunda::json
