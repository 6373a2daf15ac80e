// The live status records that a phone-link thread shares with the commands:
// a record behind its own mutex, marked poisoned when an update fails half-way,
// after which nothing writes it again and readers get a fixed fallback.
#pragma once

#include <mutex>

namespace zunda {

// Runs fn(status) under the record's lock; skips it once the record is poisoned.
template <class Shared, class Fn>
void update_status(Shared& shared, Fn&& fn) {
  std::lock_guard lock(shared.mutex);
  if (shared.poisoned) return;
  try {
    fn(shared.status);
  } catch (...) {
    shared.poisoned = true;
  }
}

// A copy of the record, or the fallback when it is poisoned.
template <class Shared, class Record>
Record copy_status(Shared& shared, Record fallback) {
  std::lock_guard lock(shared.mutex);
  if (shared.poisoned) return fallback;
  return shared.status;
}

}  // namespace zunda
