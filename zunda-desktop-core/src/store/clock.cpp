/*
 * Turns a nanosecond UTC time into the store's text stamp: the date and time of day are split off,
 * written digit by digit into a stack buffer, and the offset is added at the end.
 */
#include "store/clock.h"

namespace zunda {

namespace {

// The value's last `width` digits, zero-padded; every save writes two stamps.
char* put_digits(char* at, long long value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return at + width;
}

}  // namespace

std::string format_clock_stamp(StampTime when) {
  using namespace std::chrono;
  // Rounding down keeps the time of day non-negative before 1970: one nanosecond before the epoch
  // gives 1969-12-31 and 23:59:59.999999999.
  const auto day = floor<days>(when);
  const year_month_day date{day};
  const hh_mm_ss<nanoseconds> time{when - day};
  char text[48];
  char* at = text;
  // Nanoseconds in 64 bits reach only the years 1677 to 2262: always four digits.
  at = put_digits(at, static_cast<int>(date.year()), 4);
  *at++ = '-';
  at = put_digits(at, static_cast<unsigned>(date.month()), 2);
  *at++ = '-';
  at = put_digits(at, static_cast<unsigned>(date.day()), 2);
  *at++ = 'T';
  at = put_digits(at, time.hours().count(), 2);
  *at++ = ':';
  at = put_digits(at, time.minutes().count(), 2);
  *at++ = ':';
  at = put_digits(at, time.seconds().count(), 2);
  const long long nanos = time.subseconds().count();
  if (nanos != 0) {
    *at++ = '.';
    // Leading zeros hold the place value: 5000000 becomes ".005" and 5000 becomes ".000005".
    if (nanos % 1000000 == 0) at = put_digits(at, nanos / 1000000, 3);
    else if (nanos % 1000 == 0) at = put_digits(at, nanos / 1000, 6);
    else at = put_digits(at, nanos, 9);
  }
  // Stamps of different length still sort by time because "+" comes before "." and every digit in
  // ASCII.
  return std::string(text, at) + "+00:00";
}

std::string clock_stamp() {
  return format_clock_stamp(std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
}

}  // namespace zunda
