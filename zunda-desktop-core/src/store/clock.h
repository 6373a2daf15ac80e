// The store's clock stamp: UTC as RFC 3339 text with the offset "+00:00" and a
// fraction only as long as it needs (none, 3, 6 or 9 digits). Stamps of this
// form sort as text in time order, and the store's listings rely on that.
#pragma once

#include <chrono>
#include <string>

namespace zunda {

using StampTime = std::chrono::sys_time<std::chrono::nanoseconds>;

std::string format_clock_stamp(StampTime when);

// The current time as a clock stamp.
std::string clock_stamp();

}  // namespace zunda
