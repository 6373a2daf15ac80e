// SQLite keeps a cache of small blocks per connection (its lookaside), but the
// system's library is built without it, so each statement it parses goes to
// malloc dozens of times in bursts of a few sizes. Freed small blocks wait here
// for the next request of their size instead.
#include "store/small_blocks.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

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
constexpr std::size_t kKeptBytes = 256 * 1024;  // per thread

struct Freed {
  Freed* next;
};

// Each thread keeps its own shelves, so no block waits for a lock. They are
// plain data, alive until the thread's storage goes; the drain empties them
// when the thread ends, and from then on the thread's blocks go straight back.
struct Shelves {
  Freed* by_size[kLargest / kStep];  // the top of each size's stack
  std::size_t kept_bytes;
  bool draining_set;
  bool closed;
};
thread_local Shelves shelves;

struct Drain {
  Drain() { shelves.draining_set = true; }
  ~Drain() {
    shelves.closed = true;
    for (Freed*& top : shelves.by_size) {
      while (top != nullptr) {
        Freed* block = top;
        top = block->next;
        std::free(reinterpret_cast<unsigned char*>(block) - kHeader);
      }
    }
    shelves.kept_bytes = 0;
  }
};
thread_local Drain drain;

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
    Freed*& top = shelves.by_size[size / kStep - 1];
    if (top != nullptr) {
      Freed* block = top;
      top = block->next;
      shelves.kept_bytes -= size;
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
  if (size <= kLargest && !shelves.closed) {
    if (!shelves.draining_set) (void)&drain;  // sets it up for this thread's end
    if (shelves.kept_bytes + size <= kKeptBytes) {
      Freed*& top = shelves.by_size[size / kStep - 1];
      auto* block = static_cast<Freed*>(p);
      block->next = top;
      top = block;
      shelves.kept_bytes += size;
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

bool small_blocks_available() { return !kAddressChecks; }

void keep_small_blocks() {
  if (!small_blocks_available()) return;
  static const sqlite3_mem_methods methods = {take, give, resize, size_of, roundup, start, stop, nullptr};
  (void)sqlite3_config(SQLITE_CONFIG_MALLOC, &methods);
}

}  // namespace zunda
