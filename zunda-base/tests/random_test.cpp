// The random source's hex form, which names temporary key files and makes the
// window's invoke key.
#include <gtest/gtest.h>

#include <string>

#include "base/random.h"

namespace zunda {
namespace {

TEST(RandomHex, TwiceAsManyLowercaseHexCharactersAsBytesDrawn) {
  for (std::size_t bytes : {0u, 1u, 8u, 32u}) {
    const std::string hex = random_hex(bytes);
    EXPECT_EQ(hex.size(), bytes * 2);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
  }
  EXPECT_NE(random_hex(32), random_hex(32));
}

}  // namespace
}  // namespace zunda
