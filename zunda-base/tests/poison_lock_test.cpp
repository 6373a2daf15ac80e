// The lock that remembers a failed holder.
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/poison_lock.h"

namespace zunda {
namespace {

TEST(PoisonLock, AFailedHolderPoisonsEveryLaterTake) {
  PoisonLock<int> lock(1);
  EXPECT_EQ(*lock.with([](int& v) { return ++v; }), 2);
  EXPECT_THROW(lock.with([](int&) -> int { throw std::runtime_error("falla"); }), std::runtime_error);
  bool touched = false;
  auto r = lock.with([&](int&) { touched = true; });
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "estado bloqueado");
  EXPECT_FALSE(touched);
}

}  // namespace
}  // namespace zunda
