// SQLite's memory as the store hands it out: every size keeps its bytes through
// growing and shrinking, across the size where kept blocks end, from many
// threads at once.
#include <sqlite3.h>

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

TEST_F(SmallBlocks, ManyThreadsNeverShareABlock) {
  std::vector<std::thread> threads;
  std::vector<int> faults(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &faults] {
      std::vector<std::pair<void*, int>> held;
      for (int round = 0; round < 20000; ++round) {
        const int n = 1 + (round * 37 + t * 11) % 600;
        void* p = sqlite3_malloc(n);
        if (p == nullptr) {
          ++faults[t];
          continue;
        }
        fill(p, n, static_cast<unsigned char>(t));
        held.emplace_back(p, n);
        if (held.size() > 50 || round % 3 == 0) {
          const auto [old, size] = held.front();
          if (!holds(old, size, static_cast<unsigned char>(t))) ++faults[t];
          sqlite3_free(old);
          held.erase(held.begin());
        }
      }
      for (const auto& [p, n] : held) {
        if (!holds(p, n, static_cast<unsigned char>(t))) ++faults[t];
        sqlite3_free(p);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(faults, std::vector<int>(8, 0));
}

}  // namespace
}  // namespace zunda
