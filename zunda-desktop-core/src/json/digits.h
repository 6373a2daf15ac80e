// The shortest round-trip digits of a double, shared by the writer's number form
// and the descriptions in error texts. Private to the JSON library.
#pragma once

#include <string>

namespace zunda::json {

// The shortest round-trip digits of a finite double: |d| = 0.digits * 10^point.
struct Digits {
  bool negative = false;
  std::string digits;
  int point = 0;
};

// For a finite d only.
Digits shortest_digits(double d);

}  // namespace zunda::json
