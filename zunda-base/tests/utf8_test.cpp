// The one UTF-8 decoder, in both its views.
#include <gtest/gtest.h>

#include <string>

#include "base/utf8.h"

namespace zunda {
namespace {

// Tables of raw byte strings go through utf8_lossy and utf8_error, and utf8_sequence is then
// called directly at chosen offsets. A sequence cut short at the end appears in each test, so it
// is held to one reading whether it is replaced, named in a message or given length 0.
TEST(Utf8, LossyViewReplacesEachIllFormedPart) {
  struct Case {
    std::string in, out;
  };
  const std::string r = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"a\xC3\xA1\xF0\x9F\x98\x80", "a\xC3\xA1\xF0\x9F\x98\x80"},
      {"\xE2\x82", r},                  // cut short: one part
      {"\xE2\x82x", r + "x"},
      {"\xE0\x80", r + r},              // overlong: the lead byte stands alone
      {"\xC0\xAF", r + r},
      {"\xED\xA0\x80", r + r + r},     // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
      {"\xFF", r},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_lossy(c.in), c.out) << c.in;
}

TEST(Utf8, CheckingViewNamesTheFirstFault) {
  struct Case { std::string in; const char* error; };
  // A message gives the length of the ill-formed part: E2 82 before an x is 2 bytes, yet at the
  // end of the input it is incomplete.
  const Case cases[] = {
      {"a\xC3\xA1\xF0\x9F\x98\x80", nullptr},
      {"ab\xFF", "invalid utf-8 sequence of 1 bytes from index 2"},
      {"\xE0\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"x\xE2\x82x", "invalid utf-8 sequence of 2 bytes from index 1"},
      {"x\xE2\x82", "incomplete utf-8 byte sequence from index 1"},
  };
  for (const Case& c : cases) {
    const auto error = utf8_error(c.in);
    if (c.error) EXPECT_EQ(error.value_or("valid"), c.error) << c.in;
    else EXPECT_FALSE(error) << *error;
  }
}

TEST(Utf8, SequenceGivesTheCodePointOrNothing) {
  unsigned cp = 0;
  EXPECT_EQ(utf8_sequence("\xF0\x9F\x98\x80", 0, cp), 4u);
  EXPECT_EQ(cp, 0x1F600u);
  EXPECT_EQ(utf8_sequence("a\xC3\xA1", 1, cp), 2u);
  EXPECT_EQ(cp, 0xE1u);
  // Length 0 means no code point: ED A0 80 would be U+D800, a surrogate, and E2 82 lacks its third
  // byte.
  EXPECT_EQ(utf8_sequence("\xED\xA0\x80", 0, cp), 0u);
  EXPECT_EQ(utf8_sequence("\xE2\x82", 0, cp), 0u);
}

}  // namespace
}  // namespace zunda
