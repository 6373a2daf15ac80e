// The one Base64 codec: canonical text only, and the texts of its faults.
#include <gtest/gtest.h>

#include <string>

#include "base/base64.h"

namespace zunda {
namespace {

TEST(Base64, CanonicalTextOnly) {
  struct Case { const char* text; const char* result; bool ok; };
  // With the default treatment of "=", result holds the decoded text or the exact error. In YR==
  // the R is 17, 010001, whose low four bits belong to no byte, so its final 1 makes it a bad last
  // symbol.
  const Case cases[] = {
      {"", "", true},
      {"YQ==", "a", true},
      {"YWI=", "ab", true},
      {"YWJj", "abc", true},
      {"YQ", "Invalid padding", false},
      {"YQ=", "Invalid padding", false},
      {"YWJj=", "Invalid symbol 61, offset 4.", false},
      {"YWI==", "Invalid symbol 61, offset 3.", false},
      {"Y===", "Invalid symbol 61, offset 1.", false},
      {"YQ==YQ==", "Invalid symbol 61, offset 2.", false},
      {"Y", "Invalid input length: 1", false},
      {"YWJjZ", "Invalid input length: 5", false},
      {"YR==", "Invalid last symbol 82, offset 1.", false},
      {"YWJ=", "Invalid last symbol 74, offset 2.", false},
      {"YW J", "Invalid symbol 32, offset 2.", false},
      {"YWI-", "Invalid symbol 45, offset 3.", false},
  };
  for (const auto& c : cases) {
    auto out = decode_b64(c.text);
    ASSERT_EQ(out.ok(), c.ok) << c.text;
    // error() may be read only on a failure, so the condition decides which side is evaluated.
    EXPECT_EQ(c.ok ? *out : out.error(), c.result) << c.text;
  }
  // 256 bytes are 85 groups of three plus one, so the round trip also ends in a padded quad.
  const std::string all = [] { std::string s; for (int i = 0; i < 256; ++i) s += static_cast<char>(i); return s; }();
  EXPECT_EQ(decode_b64(encode_b64(all)).value(), all);
}

TEST(Base64, DecodesTheStandardAlphabet) {
  auto all = decode_b64("AAECA/7/+A==");
  ASSERT_TRUE(all);
  // The explicit length 7 keeps the leading NUL, at which a plain C string would end.
  EXPECT_EQ(*all, std::string("\x00\x01\x02\x03\xFE\xFF\xF8", 7));
  EXPECT_EQ(decode_b64("TWFu")->size(), 3u);
  EXPECT_TRUE(decode_b64("")->empty());
}

// save_download's callers know a misplaced "=" as bad padding; the phone link
// names it as the symbol it is.
TEST(Base64, MisplacedPaddingIsNamedAsEachCallerExpects) {
  struct Case { const char* text; const char* as_symbol; const char* as_padding; };
  // In padding mode the symbol scan passes over "=". QUJDR=== then fails on its five symbols, a
  // tail of 1, before its padding is counted, and Q=Q! is scanned as far as the "!" at offset 3.
  const Case cases[] = {
      {"QQ===", "Invalid symbol 61, offset 2.", "Invalid padding"},
      {"QUJD=", "Invalid symbol 61, offset 4.", "Invalid padding"},
      {"QQ==QQ==", "Invalid symbol 61, offset 2.", "Invalid padding"},
      {"QUJDR===", "Invalid symbol 61, offset 5.", "Invalid input length: 5"},
      {"Q=Q!", "Invalid symbol 61, offset 1.", "Invalid symbol 33, offset 3."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode_b64(c.text).error(), c.as_symbol) << c.text;
    EXPECT_EQ(decode_b64(c.text, MisplacedPad::padding).error(), c.as_padding) << c.text;
  }
}

}  // namespace
}  // namespace zunda
