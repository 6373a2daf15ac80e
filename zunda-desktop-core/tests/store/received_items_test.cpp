/*
 * Exercises taking in envelopes from another device and listing what was kept. receive_envelope
 * parses the text, checks its members in a fixed order and stores one row per transferId;
 * list_received and count_received then read those rows back. Most tests build their input with
 * envelope(), which starts from a valid text and lets a test override single members, and compare
 * the result through a RawDb on the same file. The last test calls json_str_field directly,
 * without a store.
 */
#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "open_store.h"
#include "raw_db.h"
#include "store/envelope.h"
#include "store/store.h"

namespace zunda {
namespace {

using testing::RawDb;
using testing::TempDir;

class Envelopes : public testing::OpenStoreTest {};

// Extra members are appended after the valid ones, so a member given again appears twice in the
// text. The tests rely on the reader keeping the last one: envelope(R"("transferId":7)") is read
// as having 7 and not "t-1".
std::string envelope(const std::string& members) {
  return R"({"protocolVersion":1,"transferId":"t-1","sourceDeviceId":"0123456789abcdef",)"
         R"("createdAt":"2026-12-14T15:07:16.250Z","payloadType":"supplier","payload":{"id":"p1"})" +
         (members.empty() ? std::string() : "," + members) + "}";
}

// The checks run from parsing through protocolVersion, transferId, sourceDeviceId, createdAt and
// payloadType to payload. The version must be the integer 1, so 1.0 and 1e0 are refused. An
// unknown payloadType is reported even when the payload is missing too, because the type is
// checked first.
TEST_F(Envelopes, ChecksRunInTheirOrderAndEachRefusalHasItsText) {
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "sobre inválido"},
      {"{", "sobre inválido"},
      {envelope("") + " x", "sobre inválido"},
      {envelope("") + "}", "sobre inválido"},
      {"{\"payload\":\"\xFF\"}", "sobre inválido"},
      {"{}", "protocolVersion no soportado"},
      {"[1]", "protocolVersion no soportado"},
      {"\"hola\"", "protocolVersion no soportado"},
      {"null", "protocolVersion no soportado"},
      {envelope(R"("protocolVersion":1.0)"), "protocolVersion no soportado"},
      {envelope(R"("protocolVersion":1e0)"), "protocolVersion no soportado"},
      {envelope(R"("protocolVersion":2)"), "protocolVersion no soportado"},
      {envelope(R"("protocolVersion":-1)"), "protocolVersion no soportado"},
      {envelope(R"("protocolVersion":"1")"), "protocolVersion no soportado"},
      {R"({"protocolVersion":1})", "falta transferId"},
      {envelope(R"("transferId":"")"), "falta transferId"},
      {envelope(R"("transferId":7)"), "falta transferId"},
      {envelope(R"("sourceDeviceId":null)"), "falta sourceDeviceId"},
      {envelope(R"("createdAt":"")"), "falta createdAt"},
      {R"({"protocolVersion":1,"transferId":"t","sourceDeviceId":"s","createdAt":"c"})", "falta payloadType"},
      {envelope(R"("payloadType":"Supplier")"), "payloadType no soportado"},
      {envelope(R"("payloadType":" supplier")"), "payloadType no soportado"},
      {R"({"protocolVersion":1,"transferId":"t","sourceDeviceId":"s","createdAt":"c","payloadType":"x"})",
       "payloadType no soportado"},
      {envelope(R"("payload":null)"), "falta payload"},
      {envelope(R"("payload":[])"), "falta payload"},
      {envelope(R"("payload":"{\"id\":1}")"), "falta payload"},
  };
  for (const auto& c : cases) {
    Result<Receipt> r = store().receive_envelope(c.text);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error(), c.error) << c.text;
  }
  // Not one of the refused envelopes left a row.
  EXPECT_EQ(*store().count_received(), 0);
}

TEST_F(Envelopes, AnEnvelopeIsKeptOnceAndItsFirstCopyStays) {
  // White space after the envelope is accepted, unlike the other trailing text refused above.
  Result<Receipt> first = store().receive_envelope(envelope(R"("contentHash":"h")") + "\n\t ");
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->transfer_id, "t-1");
  EXPECT_TRUE(first->stored);
  RawDb db(path_);
  // The whole row is compared later, including received_at, so even a refreshed time stamp would
  // show.
  const std::string row = db.one("SELECT * FROM received_items");
  // A repeated transferId is a success and not an error, even with another payload; stored tells
  // the caller that nothing was written.
  Result<Receipt> second = store().receive_envelope(envelope(R"("payload":{"id":"other"})"));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->transfer_id, "t-1");
  EXPECT_FALSE(second->stored);
  EXPECT_EQ(db.one("SELECT * FROM received_items"), row);
  EXPECT_EQ(*store().count_received(), 1);
}

TEST_F(Envelopes, ThePayloadIsWrittenAnewInCompactSortedForm) {
  ASSERT_TRUE(store().receive_envelope(
      envelope(R"("payload": { "b" : 1.50, "a" : {"d":1e2, "c":[true, null, "\u00e9\""]}, "b": 2 })")));
  RawDb db(path_);
  EXPECT_EQ(db.one("SELECT payload_json FROM received_items"), R"({"a":{"c":[true,null,"é\""],"d":100.0},"b":2})");
  EXPECT_EQ(db.one("SELECT source_device_id, created_at, payload_type FROM received_items"),
            "0123456789abcdef|2026-12-14T15:07:16.250Z|supplier");
}

// An empty string is kept as such and differs from NULL, which stands for a hash that is absent
// or, like 42, not a string. A wrong type does not make the envelope fail.
TEST_F(Envelopes, TheContentHashIsKeptOnlyWhenItIsAString) {
  const struct {
    const char* id;
    const char* member;
    const char* stored;
  } cases[] = {{"a", R"("contentHash":"abc")", "abc"}, {"b", R"("contentHash":"")", ""},
               {"c", R"("contentHash":42)", "NULL"},   {"d", "", "NULL"}};
  RawDb db(path_);
  for (const auto& c : cases) {
    std::string text = envelope(c.member);
    // Each case needs its own transferId, or the second one would be dropped as a repeat. The 5
    // replaced characters are t-1 with its quotes.
    text.replace(text.find("\"t-1\""), 5, std::string("\"") + c.id + "\"");
    ASSERT_TRUE(store().receive_envelope(text)) << c.member;
    EXPECT_EQ(db.one(std::string("SELECT coalesce(content_hash,'NULL') FROM received_items WHERE transfer_id='") +
                     c.id + "'"),
              c.stored);
  }
}

TEST_F(Envelopes, ListingIsNewestFirstWithinItsLimit) {
  EXPECT_TRUE(store().list_received(10)->empty());
  EXPECT_EQ(*store().count_received(), 0);
  RawDb db(path_);
  // Within one second, the stamp with a fraction is the later one.
  db.exec("INSERT INTO received_items VALUES('a','supplier','s','c','2026-12-14T15:07:16+00:00','{}',NULL)");
  // The stamps sort as text. After the common "15:07:16" this one has "." where the first row has
  // "+", and "." is the greater character, so b counts as newer than a.
  db.exec("INSERT INTO received_items VALUES('b','supplier','s','c','2026-12-14T15:07:16.250+00:00','{}',NULL)");
  db.exec("INSERT INTO received_items VALUES('c','supplier','s','c','2026-12-14T15:07:15.999+00:00','{}',NULL)");
  // The largest 32-bit unsigned value must work as a limit and return everything.
  auto all = store().list_received(4294967295u);
  ASSERT_TRUE(all);
  std::string order;
  for (const auto& item : *all) order += item.transfer_id;
  EXPECT_EQ(order, "bac");
  EXPECT_EQ(store().list_received(1)->size(), 1u);
  EXPECT_TRUE(store().list_received(0)->empty());
  // The count does not depend on any limit.
  EXPECT_EQ(*store().count_received(), 3);
}

TEST_F(Envelopes, AStoredItemReadsBackAsThePageSeesIt) {
  ASSERT_TRUE(store().receive_envelope(envelope("")));
  auto items = store().list_received(5);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 1u);
  const ReceivedItem& item = (*items)[0];
  EXPECT_EQ(item.transfer_id, "t-1");
  EXPECT_EQ(item.payload_type, "supplier");
  EXPECT_EQ(item.source_device_id, "0123456789abcdef");
  EXPECT_EQ(item.created_at, "2026-12-14T15:07:16.250Z");
  EXPECT_EQ(item.payload_json, R"({"id":"p1"})");
  // The store sets received_at itself with a +00:00 offset, while created_at keeps the sender's
  // text with its Z.
  EXPECT_EQ(item.received_at.substr(item.received_at.size() - 6), "+00:00");
}

// An empty string, a value of another type, an absent key and a value that is not an object all
// give the same error, so callers cannot tell these cases apart.
TEST(JsonStrField, NamesTheMissingKey) {
  auto object = json::parse(R"({"a":"x","b":"","c":3})");
  ASSERT_TRUE(object);
  EXPECT_EQ(*json_str_field(*object, "a"), "x");
  for (const char* key : {"b", "c", "d"}) EXPECT_EQ(json_str_field(*object, key).error(), std::string("falta ") + key);
  EXPECT_EQ(json_str_field(json::Value(json::Array{}), "a").error(), "falta a");
}

}  // namespace
}  // namespace zunda
