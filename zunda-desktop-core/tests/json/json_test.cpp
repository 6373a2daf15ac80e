/*
 * Pins the exact behaviour of the JSON reader, the writer and describe(), for the most part by
 * tables of input and expected text. The accepted and refused inputs go through round_trip(), so
 * one string comparison checks both the value read and the form written, or the error and its
 * place. Number kinds, member order and nesting depth are checked on the parsed values themselves.
 * The tests share no state and can run in any order.
 */
#include "json/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zunda::json {
namespace {

// Parses and writes back compactly, or gives the error text.
std::string round_trip(std::string_view text) {
  auto v = parse(text);
  return v ? write(*v) : "ERR " + v.error();
}

TEST(JsonReader, AcceptsValuesAndWritesThemCompactly) {
  struct Case { const char* in; const char* out; };
  // Integers stay exact up to the top of the unsigned 64-bit range; one more,
  // 18446744073709551616, becomes a double. A minus zero without a fraction is the integer 0, and
  // 1e-400 is too small for a double and becomes 0.0. The surrogates D83D and DE00 join into
  // U+1F600, written as the four bytes F0 9F 98 80.
  const Case cases[] = {
      {"null", "null"},
      {" \t\r\n true \n", "true"},
      {"false", "false"},
      {"0", "0"},
      {"-0", "0"},
      {"-1", "-1"},
      {"9223372036854775807", "9223372036854775807"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"18446744073709551615", "18446744073709551615"},
      {"18446744073709551616", "1.8446744073709552e19"},
      {"20000.0", "20000.0"},
      {"3e5", "300000.0"},
      {"0.025", "0.025"},
      {"1E-7", "1e-7"},
      {"1.5e+300", "1.5e300"},
      {"1e-400", "0.0"},
      {"\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"", "\"a\\\"b\\\\c/d\\b\\f\\n\\r\\t\""},
      {"\"\\u0001\\u001f\\u007f\"", "\"\\u0001\\u001f\x7f\""},
      {"\"\\u00e9\\uD83D\\uDE00\"", "\"\xC3\xA9\xF0\x9F\x98\x80\""},
      {"\"ñ€😀\"", "\"ñ€😀\""},
      {"[]", "[]"},
      {"{}", "{}"},
      {"[1, [2, {\"a\" : []}], \"x\"]", "[1,[2,{\"a\":[]}],\"x\"]"},
      // A map is written in ascending byte order; a repeated key keeps its last value.
      {"{\"b\":1,\"a\":2,\"B\":3,\"b\":4}", "{\"B\":3,\"a\":2,\"b\":4}"},
  };
  for (const auto& c : cases) EXPECT_EQ(round_trip(c.in), c.out) << c.in;
}

TEST(JsonReader, ReportsFaultsWithLineAndColumn) {
  struct Case { const char* in; const char* error; };
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"x", "expected value at line 1 column 1"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{\"a\":1 \"b\"}", "expected `,` or `}` at line 1 column 8"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{\"a\":1,", "EOF while parsing a value at line 1 column 7"},
      {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {"\"\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\u12G4\"", "invalid escape at line 1 column 6"},
      {"\"\\uD800x\"", "lone leading surrogate in hex escape at line 1 column 8"},
      {"\"\\uDC00\"", "invalid unicode code point at line 1 column 7"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xC3\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 2"},
      {"01", "invalid number at line 1 column 2"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"-a", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.e3", "invalid number at line 1 column 3"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e+x", "invalid number at line 1 column 4"},
      {"1e400", "number out of range at line 1 column 5"},
      {"-123456789e99999999999999999999", "number out of range at line 1 column 31"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulx", "expected ident at line 1 column 4"},
      {"truex", "trailing characters at line 1 column 5"},
      {"{}\n\n  x", "trailing characters at line 3 column 3"},
      {"[1,\n  2,\n  ?]", "expected value at line 3 column 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(round_trip(c.in), std::string("ERR ") + c.error) << c.in;
}

TEST(JsonReader, LimitsNestingWithoutRecursing) {
  const std::string ok(kMaxDepth, '[');
  EXPECT_TRUE(parse(ok + std::string(kMaxDepth, ']')));
  // One bracket more than the limit fails at that bracket; column 128 goes with a kMaxDepth of
  // 127.
  EXPECT_EQ(parse("[" + ok).error(), "recursion limit exceeded at line 1 column 128");
  // Far deeper input fails at the same place, without touching the stack.
  const std::string deep(5'000'000, '{');
  EXPECT_EQ(parse(std::string(200, '[') + deep).error(), "recursion limit exceeded at line 1 column 128");
  std::string objects;
  for (std::size_t i = 0; i < kMaxDepth; ++i) objects += "{\"a\":";
  objects += "1" + std::string(kMaxDepth, '}');
  EXPECT_TRUE(parse(objects));
  // The nesting of a value read back counts the same containers.
  EXPECT_EQ(nesting(parse(objects).value()), kMaxDepth);
  // The deepest branch counts, wherever it stands: in [[1],[[[]]],{}] the outer list is 1 and the
  // middle element adds 3, giving 4, while the last element reaches only 2.
  for (const auto& [text, depth] : std::vector<std::pair<const char*, std::size_t>>{
           {"7", 0}, {"[]", 1}, {"{\"a\":[1,{\"b\":[]}],\"c\":2}", 4}, {"[[1],[[[]]],{}]", 4}})
    EXPECT_EQ(nesting(parse(text).value()), depth) << text;
}

TEST(JsonReader, KeepsNumberKindsAndMemberOrder) {
  auto v = parse(R"({"z":1,"a":-2,"m":2.0,"big":18446744073709551615,"z":5})");
  ASSERT_TRUE(v) << v.error();
  const Object& o = v->object();
  // The repeated z replaces the first value in its old place, so five members in the text leave
  // four, with z still in front. The ASSERT guards the indexed reads below.
  ASSERT_EQ(o.size(), 4u);
  EXPECT_EQ(o.members()[0].first, "z");
  EXPECT_EQ(o.members()[0].second.as_i64(), 5);
  EXPECT_EQ(o.find("a")->as_i64(), -2);
  // A number answers only for the kinds that can hold it: -2 has no unsigned form, 2.0 stays
  // floating though it is whole, and 18446744073709551615 is beyond the signed range.
  EXPECT_FALSE(o.find("a")->as_u64());
  EXPECT_TRUE(o.find("m")->is_floating());
  EXPECT_FALSE(o.find("m")->as_i64());
  EXPECT_EQ(o.find("m")->as_f64(), 2.0);
  EXPECT_FALSE(o.find("big")->as_i64());
  EXPECT_EQ(o.find("big")->as_u64(), 18446744073709551615ull);
}

TEST(JsonReader, LargeObjectsStayLinearAndKeepLastValue) {
  std::string text = "{";
  for (int i = 0; i < 20000; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  // The loop leaves a comma at the end, which this repeated key uses up. Its value lands on the
  // eighth member and the size stays 20000.
  text += "\"k7\":\"last\"}";
  auto v = parse(text);
  ASSERT_TRUE(v) << v.error();
  EXPECT_EQ(v->object().size(), 20000u);
  EXPECT_EQ(v->object().find("k7")->string(), "last");
  EXPECT_EQ(v->object().members()[7].first, "k7");
  Object copy = v->object();
  EXPECT_EQ(copy.find("k19999")->as_i64(), 19999);
}

TEST(JsonDescribe, NamesWhatWasFound) {
  struct Case { const char* in; const char* description; };
  // Doubles are spelled out here without an exponent, unlike in write(): 18446744073709551616 has
  // the shortest digits 18446744073709552, padded with zeros to its 20 places.
  const Case cases[] = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"-1", "integer `-1`"},
      {"4294967296", "integer `4294967296`"},
      {"20000.0", "floating point `20000.0`"},
      {"3e5", "floating point `300000.0`"},
      {"1.5", "floating point `1.5`"},
      {"1e20", "floating point `100000000000000000000.0`"},
      {"99999999999999999999", "floating point `100000000000000000000.0`"},
      {"18446744073709551616", "floating point `18446744073709552000.0`"},
      {"-1e-7", "floating point `-0.0000001`"},
      {"-0.0", "floating point `-0.0`"},
      {"\"5\"", "string \"5\""},
      {R"("a\"b\\c\n\t\u0001")", R"(string "a\"b\\c\n\t\u{1}")"},
      {"[1]", "sequence"},
      {"{}", "map"},
  };
  for (const auto& c : cases) {
    auto v = parse(c.in);
    ASSERT_TRUE(v) << c.in;
    EXPECT_EQ(describe(*v), c.description) << c.in;
  }
}

TEST(JsonWriter, WritesDoublesInShortestRoundTripForm) {
  const double cases[] = {0.0, -0.0, 0.025, 0.1, 1.0 / 3, 123456.0, 1e15, 1e16, 1e-5, 1e-6,
                          5e-324, 1.7976931348623157e308, -2.5, 0.30000000000000004};
  for (double d : cases) {
    const std::string text = format_double(d);
    auto back = parse(text);
    ASSERT_TRUE(back) << text;
    // 0.0 and -0.0 compare equal, so this line cannot see a lost sign; the text of -0.0 is checked
    // below for that.
    EXPECT_EQ(*back->as_f64(), d) << text;
    // Without a fraction or an exponent in the text, 123456.0 would come back as an integer.
    EXPECT_TRUE(back->is_floating()) << text;
  }
  EXPECT_EQ(format_double(0.0), "0.0");
  EXPECT_EQ(format_double(-0.0), "-0.0");
  EXPECT_EQ(format_double(1e15), "1000000000000000.0");
  EXPECT_EQ(format_double(1e16), "1e16");
  EXPECT_EQ(format_double(1e-5), "0.00001");
  EXPECT_EQ(format_double(1.5e-7), "1.5e-7");
  // JSON has no NaN or infinity, so null is written for both.
  EXPECT_EQ(Writer().number(std::nan("")).text(), "null");
  EXPECT_EQ(Writer().number(INFINITY).text(), "null");
}

// Members come out in the order of the calls, z before a, where write() sorts them. raw() puts its
// text in unchanged, so it must already be JSON.
TEST(JsonWriter, WritesRecordsInDeclaredOrder) {
  Writer w;
  w.begin_object();
  w.key("z").string("ñ\"\\\x01\x1f\x7f/");
  w.key("a").begin_array().integer(-5).unsigned_integer(18446744073709551615ull).boolean(false).end_array();
  w.key("n").string_or_null(std::nullopt);
  w.key("r").raw("{\"x\":1}");
  w.key("e").begin_object().end_object();
  w.end_object();
  EXPECT_EQ(w.text(),
            "{\"z\":\"ñ\\\"\\\\\\u0001\\u001f\x7f/\",\"a\":[-5,18446744073709551615,false],"
            "\"n\":null,\"r\":{\"x\":1},\"e\":{}}");
}

}  // namespace
}  // namespace zunda::json
