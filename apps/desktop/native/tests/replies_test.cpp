// The reply records' JSON.
#include "app/replies.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace zunda {
namespace {

TEST(ReplyRecords, WriteEveryKeyInOrder) {
  // payloadJson travels as a string, not as a nested object, so its own quotes come out escaped.
  EXPECT_EQ(to_json(std::vector<ReceivedItem>{{"t1", "supplier", "desktop", "c", "r", R"({"id":"1"})"}}),
            R"([{"transferId":"t1","payloadType":"supplier","sourceDeviceId":"desktop","createdAt":"c",)"
            R"("receivedAt":"r","payloadJson":"{\"id\":\"1\"}"}])");
  // Only telefonos is set: activo and estado show their defaults, false and null. A phone without
  // a last sync keeps its key, written as null.
  SyncStatus s;
  s.telefonos = {{"0123456789abcdef", "Teléfono", "2026-01-01T00:00:00+00:00", std::nullopt},
                 {"fedcba9876543210", "Teléfono", "2025-12-31T00:00:00+00:00", "2026-01-02T00:00:00+00:00"}};
  EXPECT_EQ(to_json(s),
            R"({"activo":false,"estado":null,"telefonos":[{"deviceId":"0123456789abcdef","name":"Teléfono",)"
            R"("createdAt":"2026-01-01T00:00:00+00:00","lastSyncAt":null},{"deviceId":"fedcba9876543210",)"
            R"("name":"Teléfono","createdAt":"2025-12-31T00:00:00+00:00","lastSyncAt":"2026-01-02T00:00:00+00:00"}]})");
  // The record is given only a name and a host; the kind appears in the JSON without being passed.
  EXPECT_EQ(to_json(std::vector<LanInterface>{{"wlan0", "192.168.1.20"}}),
            R"([{"name":"wlan0","host":"192.168.1.20","kind":"ipv4-private"}])");
  // JSON has no NaN, so the number must be written as null to keep the text parseable.
  TaxHistoryRow nan_rate;
  nan_rate.rate = std::numeric_limits<double>::quiet_NaN();
  EXPECT_NE(to_json(nan_rate).find(R"("rate":null)"), std::string::npos);
}

}  // namespace
}  // namespace zunda
