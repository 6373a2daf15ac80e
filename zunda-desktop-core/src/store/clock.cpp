#include "store/clock.h"

#include <cstdio>

namespace zunda {

std::string format_clock_stamp(StampTime when) {
  using namespace std::chrono;
  const auto day = floor<days>(when);
  const year_month_day date{day};
  const hh_mm_ss<nanoseconds> time{when - day};
  char text[48];
  int n = std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                        static_cast<int>(time.seconds().count()));
  const long long nanos = time.subseconds().count();
  if (nanos % 1000000 == 0 && nanos != 0) {
    n += std::snprintf(text + n, sizeof text - n, ".%03lld", nanos / 1000000);
  } else if (nanos % 1000 == 0 && nanos != 0) {
    n += std::snprintf(text + n, sizeof text - n, ".%06lld", nanos / 1000);
  } else if (nanos != 0) {
    n += std::snprintf(text + n, sizeof text - n, ".%09lld", nanos);
  }
  std::snprintf(text + n, sizeof text - n, "+00:00");
  return text;
}

std::string clock_stamp() {
  return format_clock_stamp(std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
}

}  // namespace zunda
