// SQLite keeps a cache of small blocks per connection (its lookaside), but the
// system's library is built without it, so each statement it parses goes to
// malloc dozens of times in bursts of a few sizes. Freed small blocks wait here
// for the next request of their size instead.
#include "store/small_blocks.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace zunda {
namespace {

// The address checker must see every block SQLite frees.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressChecks = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressChecks = true;
#else
constexpr bool kAddressChecks = false;
#endif
#else
constexpr bool kAddressChecks = false;
#endif

constexpr std::size_t kHeader = 16;  // holds the block's size and keeps 16-byte alignment
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 512;
constexpr std::size_t kKeptPerSize = 64;

struct Freed {
  Freed* next;
};
struct Shelf {
  Freed* top = nullptr;
  std::size_t count = 0;
};

std::mutex shelves_lock;
Shelf shelves[kLargest / kStep];

std::size_t rounded(int n) {
  const auto size = static_cast<std::size_t>(n > 0 ? n : 1);
  return size <= kLargest ? (size + kStep - 1) / kStep * kStep : size;
}

std::size_t size_of_block(void* p) {
  std::size_t size = 0;
  std::memcpy(&size, static_cast<unsigned char*>(p) - kHeader, sizeof size);
  return size;
}

void* take(int n) {
  const std::size_t size = rounded(n);
  if (size <= kLargest) {
    std::lock_guard<std::mutex> hold(shelves_lock);
    Shelf& shelf = shelves[size / kStep - 1];
    if (shelf.top != nullptr) {
      Freed* block = shelf.top;
      shelf.top = block->next;
      --shelf.count;
      return block;
    }
  }
  auto* base = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (base == nullptr) return nullptr;
  std::memcpy(base, &size, sizeof size);
  return base + kHeader;
}

void give(void* p) {
  if (p == nullptr) return;
  const std::size_t size = size_of_block(p);
  if (size <= kLargest) {
    std::lock_guard<std::mutex> hold(shelves_lock);
    Shelf& shelf = shelves[size / kStep - 1];
    if (shelf.count < kKeptPerSize) {
      auto* block = static_cast<Freed*>(p);
      block->next = shelf.top;
      shelf.top = block;
      ++shelf.count;
      return;
    }
  }
  std::free(static_cast<unsigned char*>(p) - kHeader);
}

void* resize(void* p, int n) {
  const std::size_t have = size_of_block(p), want = rounded(n);
  if (want == have) return p;
  if (have > kLargest && want > kLargest) {
    auto* base = static_cast<unsigned char*>(std::realloc(static_cast<unsigned char*>(p) - kHeader, want + kHeader));
    if (base == nullptr) return nullptr;
    std::memcpy(base, &want, sizeof want);
    return base + kHeader;
  }
  void* moved = take(n);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, p, have < want ? have : want);
  give(p);
  return moved;
}

int size_of(void* p) { return p == nullptr ? 0 : static_cast<int>(size_of_block(p)); }
int roundup(int n) { return static_cast<int>(rounded(n)); }
int start(void*) { return SQLITE_OK; }
void stop(void*) {}

}  // namespace

void keep_small_blocks() {
  if (kAddressChecks) return;
  static const sqlite3_mem_methods methods = {take, give, resize, size_of, roundup, start, stop, nullptr};
  (void)sqlite3_config(SQLITE_CONFIG_MALLOC, &methods);
}

}  // namespace zunda
