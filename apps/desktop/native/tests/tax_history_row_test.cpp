// The tax history row in both directions: read from the page's JSON, written back.
#include "app/tax_history_row.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "app/replies.h"

namespace zunda {
namespace {

// A full row in object form, with the given members replacing or adding to it.
const char* kFullRow =
    R"({"id":"h1","tributo":"retefuente","operationDate":"2026-03-01","calculatedAt":"2026-03-01T10:00:00Z",)"
    R"("concept":"Compras","baseMinor":100000000,"rate":0.025,"amountMinor":2500000,"state":"PRODUCTIVE_VERIFIED",)"
    R"("blocked":false,"ruleset":"rf","rulesetVersion":"2026.1","profileId":"p1","profileName":"Mi empresa",)"
    R"("supplierName":"Proveedor \"S.A.\"","supplierDocument":"900123","note":"ñ","snapshotJson":"{\"v\":2}"})";

// A refused row comes back as its error text behind "error: ", so one string comparison covers
// both outcomes and a failed check prints the reader's reason.
std::string round_trip(std::string_view text) {
  auto row = parse_tax_history_row(text);
  return row ? to_json(*row) : "error: " + row.error();
}

TEST(TaxHistoryRow, ReadsAndWritesBackInTableOrder) {
  // The full row is already compact and in table order, so it must come back byte for byte; a
  // changed member order, number format or escape shows here.
  EXPECT_EQ(round_trip(kFullRow), kFullRow);
  // These are the seven required members in reverse of table order. The other eleven are absent
  // and must be written as null, and an empty id is accepted because required means present, not
  // filled.
  const std::string minimal =
      R"({"snapshotJson":"[]","blocked":true,"state":"s","concept":"c","calculatedAt":"t","tributo":"x","id":""})";
  EXPECT_EQ(round_trip(minimal),
            R"({"id":"","tributo":"x","operationDate":null,"calculatedAt":"t","concept":"c","baseMinor":null,)"
            R"("rate":null,"amountMinor":null,"state":"s","blocked":true,"ruleset":null,"rulesetVersion":null,)"
            R"("profileId":null,"profileName":null,"supplierName":null,"supplierDocument":null,"note":null,)"
            R"("snapshotJson":"[]"})");
  // The array form carries the same 18 values in the same order.
  const std::string array =
      R"([ "h1","retefuente","2026-03-01","2026-03-01T10:00:00Z","Compras",100000000,0.025,2500000,)"
      R"("PRODUCTIVE_VERIFIED",false,"rf","2026.1","p1","Mi empresa","Proveedor \"S.A.\"","900123","ñ","{\"v\":2}"] )";
  // An array is only another way in: the row is written back in object form, and the spaces inside
  // and after the brackets are ignored.
  EXPECT_EQ(round_trip(array), kFullRow);
}

TEST(TaxHistoryRow, ReadsOptionalAndNumericValuesByTheirRules) {
  // Cuts one written value out of the JSON text: from just behind the quoted key and colon up to
  // the next comma or closing brace, so "rate":0.0, gives 0.0. The key must be present and its
  // value free of commas and braces, which holds for the cases below.
  auto field = [](const std::string& json, std::string_view key) {
    const std::string k = "\"" + std::string(key) + "\":";
    const auto at = json.find(k) + k.size();
    return json.substr(at, json.find_first_of(",}", at) - at);
  };
  struct Case { const char* row; const char* key; const char* written; };
  // A whole number given as rate is kept as floating point, so 0 is written 0.0 and -7 is written
  // -7.0, while 1e-9 keeps its exponent. The lowest 64-bit integer survives without passing
  // through a double. A null note and an absent one end alike, and an unknown member is skipped
  // however deeply its value nests.
  const Case cases[] = {
      {R"({"id":"a","tributo":"t","calculatedAt":"c","concept":"k","state":"s","blocked":false,"snapshotJson":"{}","rate":0})", "rate", "0.0"},
      {R"({"id":"a","tributo":"t","calculatedAt":"c","concept":"k","state":"s","blocked":false,"snapshotJson":"{}","rate":-7})", "rate", "-7.0"},
      {R"({"id":"a","tributo":"t","calculatedAt":"c","concept":"k","state":"s","blocked":false,"snapshotJson":"{}","rate":1e-9})", "rate", "1e-9"},
      {R"({"id":"a","tributo":"t","calculatedAt":"c","concept":"k","state":"s","blocked":false,"snapshotJson":"{}","baseMinor":-9223372036854775808})", "baseMinor", "-9223372036854775808"},
      {R"({"id":"a","tributo":"t","calculatedAt":"c","concept":"k","state":"s","blocked":false,"snapshotJson":"{}","note":null})", "note", "null"},
      {R"({"id":"a","tributo":"t","calculatedAt":"c","concept":"k","state":"s","blocked":false,"snapshotJson":"{}"})", "note", "null"},
      {R"({"foo":{"x":[1,{"y":null}]},"id":"a","tributo":"t","calculatedAt":"c","concept":"k","state":"s","blocked":false,"snapshotJson":"{}"})", "id", "\"a\""},
  };
  for (const auto& c : cases) {
    const std::string out = round_trip(c.row);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. It has to stop the test, since the lambda above would otherwise cut a value out of an
    // error text.
    ASSERT_EQ(out.rfind("error", 0), std::string::npos) << c.row << " " << out;
    EXPECT_EQ(field(out, c.key), c.written) << c.row;
    // Unknown members are dropped on reading, not carried through to the written row.
    EXPECT_EQ(out.find("foo"), std::string::npos);
  }
}

TEST(TaxHistoryRow, RefusesBadRowsWithTheReaderTexts) {
  // Six of the seven required members, without id and without braces, so that a case can put id
  // last or cut the tail off.
  const std::string base = R"("tributo":"t","calculatedAt":"c","concept":"k","state":"s","blocked":false,"snapshotJson":"{}")";
  struct Case { std::string row; const char* error; };
  // Columns count bytes from 1 and point at the last byte read: in {"baseMinor":2.0} the number
  // ends at column 16. The full row takes 412 bytes, its ñ counting as two, which puts the stray x
  // at 414. Values are checked as they are read, so a bad one is reported even when id is missing
  // too; missing members are looked for at the closing brace, in table order. 2^63 still reads as
  // an integer but is out of range, whereas 2^64 no longer fits an unsigned 64-bit integer and is
  // reported as floating point. Escaped keys are decoded before duplicates are compared.
  const Case cases[] = {
      {"{" + base + R"(,"baseMinor":1.5,"id":"a"})", "invalid type: floating point `1.5`, expected i64 at line 1 column 111"},
      {R"({"baseMinor":2.0})", "invalid type: floating point `2.0`, expected i64 at line 1 column 16"},
      {R"({"baseMinor":3e5})", "invalid type: floating point `300000.0`, expected i64 at line 1 column 16"},
      {R"({"amountMinor":9223372036854775808})", "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 34"},
      {R"({"amountMinor":18446744073709551616})", "invalid type: floating point `18446744073709552000.0`, expected i64 at line 1 column 35"},
      {R"({"amountMinor":"5"})", "invalid type: string \"5\", expected i64 at line 1 column 18"},
      {R"({"rate":"0.1"})", "invalid type: string \"0.1\", expected f64 at line 1 column 13"},
      {R"({"blocked":0})", "invalid type: integer `0`, expected a boolean at line 1 column 12"},
      {R"({"note":5})", "invalid type: integer `5`, expected a string at line 1 column 9"},
      {R"({"id":null})", "invalid type: null, expected a string at line 1 column 10"},
      {R"({"id":"a","id":"a"})", "duplicate field `id` at line 1 column 14"},
      {R"({"i\u0064":"a","id":"a"})", "duplicate field `id` at line 1 column 19"},
      {"{}", "missing field `id` at line 1 column 2"},
      {R"({"concept":"k"})", "missing field `id` at line 1 column 15"},
      {R"({"id":"a"})", "missing field `tributo` at line 1 column 10"},
      {R"({"id":"a",)" + base.substr(0, base.find(",\"snapshotJson")) + "}", "missing field `snapshotJson` at line 1 column 85"},
      {"[" + std::string(R"("a","t",null,"c","k",null,null,null,"s",false,null,null,null,null,null,null,null)") + "]",
       "invalid length 17, expected struct TaxHistoryRow with 18 elements at line 1 column 82"},
      {"[]", "invalid length 0, expected struct TaxHistoryRow with 18 elements at line 1 column 2"},
      {"[" + std::string(R"("a","t",null,"c","k",null,null,null,"s",false,null,null,null,null,null,null,null,"{}",1)") + "]",
       "trailing characters at line 1 column 88"},
      {"[" + std::string(R"("a","t",null,"c","k",null,null,null,"s",false,null,null,null,null,null,null,null,null)") + "]",
       "invalid type: null, expected a string at line 1 column 86"},
      {"\"row\"", "invalid type: string \"row\", expected struct TaxHistoryRow at line 1 column 5"},
      {"null", "invalid type: null, expected struct TaxHistoryRow at line 1 column 4"},
      {"7 x", "invalid type: integer `7`, expected struct TaxHistoryRow at line 1 column 1"},
      {"{\"id\":\"a\"", "EOF while parsing an object at line 1 column 9"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{\"foo\":[1,}", "expected value at line 1 column 11"},
      {"{\"foo\":1,}", "trailing comma at line 1 column 10"},
      {std::string(kFullRow) + " x", "trailing characters at line 1 column 414"},
      {std::string(kFullRow) + "\n\t ", nullptr},
  };
  for (const auto& c : cases) {
    auto row = parse_tax_history_row(c.row);
    // A null error marks a row that must be accepted: white space after the closing brace, line
    // breaks included, is not trailing text.
    if (c.error == nullptr) {
      EXPECT_TRUE(row) << c.row;
      continue;
    }
    ASSERT_FALSE(row) << c.row;
    // The whole text is compared, position included, so a change in wording or in how far the
    // reader has got when it gives up fails here.
    EXPECT_EQ(row.error(), c.error) << c.row;
  }
}

}  // namespace
}  // namespace zunda
