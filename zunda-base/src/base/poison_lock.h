// A lock that remembers a failed holder: once code fails while holding it, every
// later take fails with "estado bloqueado" and the value is never touched again.
#pragma once

#include <exception>
#include <mutex>
#include <type_traits>
#include <utility>

#include "base/result.h"

namespace zunda {

inline constexpr const char* kEstadoBloqueado = "estado bloqueado";

template <class T>
class PoisonLock {
 public:
  PoisonLock() = default;
  explicit PoisonLock(T value) : value_(std::move(value)) {}

  // Runs fn(T&) under the lock. An exception escaping fn poisons the lock and
  // is passed on; a poisoned lock runs nothing.
  template <class Fn>
  auto with(Fn&& fn) {
    using R = std::invoke_result_t<Fn&, T&>;
    using Out = std::conditional_t<std::is_void_v<R>, Unit, R>;
    return run<Out>(fn);
  }

  bool poisoned() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return poisoned_;
  }

  // For tests of the poisoned path.
  void poison_for_test() {
    std::lock_guard<std::mutex> guard(mutex_);
    poisoned_ = true;
  }

 private:
  template <class Out, class Fn>
  Result<Out> run(Fn& fn) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (poisoned_) return fail(kEstadoBloqueado);
    try {
      if constexpr (std::is_void_v<decltype(fn(value_))>) {
        fn(value_);
        return Unit{};
      } else {
        return Out(fn(value_));
      }
    } catch (...) {
      poisoned_ = true;
      throw;
    }
  }

  mutable std::mutex mutex_;
  bool poisoned_ = false;
  T value_{};
};

}  // namespace zunda
