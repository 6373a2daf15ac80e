// Poisons a lock the only way the program can: a holder that fails while it
// holds it.
#pragma once

#include <stdexcept>

namespace zunda::testing {

template <class Lock>
void poison(Lock& lock) {
  try {
    (void)lock.with([](auto&) { throw std::runtime_error("falla de prueba"); });
  } catch (const std::runtime_error&) {
  }
}

}  // namespace zunda::testing
