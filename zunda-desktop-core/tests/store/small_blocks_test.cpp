// SQLite's memory as the store hands it out: every size keeps its bytes through
// growing and shrinking, across the size where kept blocks end, from many
// threads at once.
#include <sqlite3.h>

#include <malloc.h>

#include <cstring>
#include <thread>
#include <vector>

#include "open_store.h"
#include "store/small_blocks.h"

namespace zunda {
namespace {

using testing::OpenStoreTest;

// Given before any test starts SQLite, as the program's first store open does.
const bool kGiven = (keep_small_blocks(), true);

class SmallBlocks : public OpenStoreTest {
 protected:
  void SetUp() override {
    OpenStoreTest::SetUp();
    if (!small_blocks_available()) GTEST_SKIP() << "this build gives SQLite the system's memory";
    // The store's blocks come in steps of 16 bytes; the system's own are sized otherwise.
    void* probe = sqlite3_malloc(1);
    ASSERT_TRUE(kGiven);
    ASSERT_EQ(sqlite3_msize(probe), 16u) << "SQLite was started before the store could give it its memory";
    sqlite3_free(probe);
  }
};

void fill(void* p, int n, unsigned char seed) {
  auto* bytes = static_cast<unsigned char*>(p);
  for (int i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(seed + i);
}

bool holds(const void* p, int n, unsigned char seed) {
  const auto* bytes = static_cast<const unsigned char*>(p);
  for (int i = 0; i < n; ++i)
    if (bytes[i] != static_cast<unsigned char>(seed + i)) return false;
  return true;
}

TEST_F(SmallBlocks, KeepTheirBytesThroughEveryResize) {
  const int sizes[] = {1, 15, 16, 17, 200, 511, 512, 513, 4096, 70000};
  for (int from : sizes) {
    for (int to : sizes) {
      void* p = sqlite3_malloc(from);
      ASSERT_NE(p, nullptr);
      ASSERT_GE(sqlite3_msize(p), static_cast<sqlite3_uint64>(from));
      fill(p, from, static_cast<unsigned char>(from));
      void* q = sqlite3_realloc(p, to);
      ASSERT_NE(q, nullptr);
      EXPECT_GE(sqlite3_msize(q), static_cast<sqlite3_uint64>(to));
      EXPECT_TRUE(holds(q, from < to ? from : to, static_cast<unsigned char>(from))) << from << " -> " << to;
      sqlite3_free(q);
    }
  }
}

TEST_F(SmallBlocks, ManyThreadsNeverShareABlockAndMayFreeEachOthers) {
  // Each thread frees what the one before it made, as a store made on one
  // thread may be dropped on another.
  constexpr int kThreads = 8, kBlocks = 4000;
  std::vector<std::vector<std::pair<void*, int>>> made(kThreads);
  for (int t = 0; t < kThreads; ++t)
    for (int k = 0; k < kBlocks; ++k) {
      const int n = 1 + (k * 37 + t * 11) % 600;
      made[t].emplace_back(sqlite3_malloc(n), n);
      fill(made[t].back().first, n, static_cast<unsigned char>(t));
    }
  std::vector<int> faults(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &made, &faults] {
      const int from = (t + kThreads - 1) % kThreads;
      std::vector<std::pair<void*, int>> mine;
      for (int round = 0; round < 5; ++round) {
        for (auto& [p, n] : made[from]) {
          if (p == nullptr) continue;
          if (!holds(p, n, static_cast<unsigned char>(from))) ++faults[t];
          sqlite3_free(p);
          p = nullptr;
        }
        for (int k = 0; k < kBlocks; ++k) {
          const int n = 1 + (k * 13 + round) % 600;
          mine.emplace_back(sqlite3_malloc(n), n);
          fill(mine.back().first, n, static_cast<unsigned char>(100 + t));
        }
        for (const auto& [p, n] : mine) {
          if (!holds(p, n, static_cast<unsigned char>(100 + t))) ++faults[t];
          sqlite3_free(p);
        }
        mine.clear();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(faults, std::vector<int>(kThreads, 0));
}

TEST_F(SmallBlocks, AThreadThatEndsGivesItsKeptBlocksBack) {
  const auto in_use = [] { return mallinfo2().uordblks; };
  const std::size_t before = in_use();
  for (int t = 0; t < 200; ++t) {
    std::thread([] {
      std::vector<void*> held;
      for (int n = 1; n <= 512; n += 3) held.push_back(sqlite3_malloc(n));
      for (void* p : held) sqlite3_free(p);
    }).join();
  }
  // Kept past their threads, these would hold over 5 MB.
  EXPECT_LT(in_use(), before + 1'000'000);
}

}  // namespace
}  // namespace zunda
