/*
 * Checks the text form of clock stamps: UTC with a +00:00 suffix and a fraction of zero, three,
 * six or nine digits, whose string order matches time order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "store/clock.h"

namespace zunda {
namespace {

using namespace std::chrono;

StampTime at(long long seconds, long long nanos) { return StampTime(nanoseconds(seconds * 1000000000LL + nanos)); }

TEST(ClockStamp, TheFractionIsOnlyAsLongAsItNeeds) {
  const long long t = 1797260836;  // 2026-12-14T15:07:16Z
  const struct {
    long long nanos;
    const char* stamp;
  } cases[] = {
      {0, "2026-12-14T15:07:16+00:00"},
      {250000000, "2026-12-14T15:07:16.250+00:00"},
      {1000, "2026-12-14T15:07:16.000001+00:00"},
      {123456700, "2026-12-14T15:07:16.123456700+00:00"},
      {999999999, "2026-12-14T15:07:16.999999999+00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_clock_stamp(at(t, c.nanos)), c.stamp) << c.nanos;
  EXPECT_EQ(format_clock_stamp(at(0, 0)), "1970-01-01T00:00:00+00:00");
  // A leap day; 5000000 ns keeps its leading zeros as .005.
  EXPECT_EQ(format_clock_stamp(at(951782400, 5000000)), "2000-02-29T00:00:00.005+00:00");
}

TEST(ClockStamp, TextOrderIsTimeOrder) {
  std::vector<StampTime> times;
  // '+' sorts before '.' and the digits, so 16+00:00 comes before 16.000000001+00:00, and
  // .250+00:00 before .250000001+00:00; the last value carries into second 17.
  for (long long n : {0LL, 1LL, 1000LL, 1001LL, 250000000LL, 250000001LL, 999999999LL, 1000000000LL})
    times.push_back(at(1797260836, n));
  std::vector<std::string> stamps;
  for (auto t : times) stamps.push_back(format_clock_stamp(t));
  EXPECT_TRUE(std::is_sorted(stamps.begin(), stamps.end()));
  // is_sorted accepts equal neighbours, so this also shows that a single nanosecond changes the
  // text.
  EXPECT_EQ(std::adjacent_find(stamps.begin(), stamps.end()), stamps.end());
}

TEST(ClockStamp, NowHasTheStampForm) {
  const std::regex form(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)");
  EXPECT_TRUE(std::regex_match(clock_stamp(), form)) << clock_stamp();
}

}  // namespace
}  // namespace zunda
