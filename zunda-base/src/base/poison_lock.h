// A lock that remembers a failed holder: once code fails while holding it, every
// later take fails with "estado bloqueado" and the value is never touched again.
// The one way shared state is marked unusable: the two managed states, the phone
// link's live statuses and its replay set all sit behind one of these.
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

  // The same for holders on a thread nothing may escape (the phone link's):
  // the exception poisons the lock and the take fails with "estado bloqueado".
  template <class Fn>
  auto try_with(Fn&& fn) -> decltype(with(fn)) {
    try {
      return with(fn);
    } catch (...) {
      return fail(kEstadoBloqueado);
    }
  }

  // A copy of the value for readers that never fail, or their fallback once
  // the lock is poisoned: what a failed holder left half-written is never shown.
  T copy_or(T fallback) const {
    std::lock_guard<std::mutex> guard(mutex_);
    if (poisoned_) return fallback;
    return value_;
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
