// The lock that remembers a failed holder, for commands and for the phone
// link's threads.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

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

// A record a thread feeds while others read it: a holder that fails half-way
// through its update leaves the record refused, never half-updated, and the
// thread goes on.
struct Record {
  int port = 0;
  std::string text;
};

TEST(PoisonLock, AHolderThatFailsHalfWayLeavesTheRecordRefusedNotHalfWritten) {
  PoisonLock<Record> lock(Record{1, "uno"});
  const Record fallback{0, "estado bloqueado"};
  ASSERT_TRUE(lock.try_with([](Record& r) { r.port = 2; }));
  EXPECT_EQ(lock.copy_or(fallback).port, 2);

  Status failed = Unit{};
  EXPECT_NO_THROW(failed = lock.try_with([](Record& r) {
    r.port = 3;
    throw std::runtime_error("falla");
  }));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "estado bloqueado");

  const Record seen = lock.copy_or(fallback);
  EXPECT_EQ(seen.port, 0);
  EXPECT_EQ(seen.text, "estado bloqueado");
  bool touched = false;
  EXPECT_FALSE(lock.try_with([&](Record&) { touched = true; }).ok());
  EXPECT_FALSE(lock.with([&](Record&) { touched = true; }).ok());
  EXPECT_FALSE(touched);
}

}  // namespace
}  // namespace zunda
