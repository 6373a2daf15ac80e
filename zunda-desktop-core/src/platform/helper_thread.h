// Asking something that may never answer (a session bus, the keyring, the
// file manager) on a helper thread of its own, so that whoever asks waits a
// bounded time and then goes on; an answer that comes later is dropped, never
// handed to someone who stopped waiting.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "platform/threads.h"

namespace zunda::platform {

using HelperClock = std::chrono::steady_clock;

// A helper only waits on others: a small stack is plenty.
inline constexpr std::size_t kHelperStack = 1024 * 1024;

// Whether a helper's work has ended, for whoever keeps track of helpers still out.
class HelperWork {
 public:
  bool ended() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_;
  }
  // True once the work has ended, waiting until deadline at most.
  bool ended_by(HelperClock::time_point deadline) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return ended_cv_.wait_until(lock, deadline, [this] { return ended_; });
  }

 protected:
  mutable std::mutex mutex_;
  mutable std::condition_variable ended_cv_;
  bool ended_ = false;
};

// The answer a helper gives once. Any number may wait for it, each until a
// deadline of its own. The helper and those waiting share it, and whichever
// ends last frees it, so an answer that nobody waits for any more (key
// material, say) is still freed the way its type frees it.
template <class T>
class HelperAnswer : public HelperWork {
 public:
  void give(Result<T> value) {
    std::lock_guard<std::mutex> lock(mutex_);
    value_.emplace(std::move(value));
    ended_ = true;
    ended_cv_.notify_all();
  }

  // Calls read with the answer once it has come, waiting until deadline at
  // most; false, without calling read, when it had not come by then.
  template <class Read>
  bool read_by(HelperClock::time_point deadline, Read&& read) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!ended_cv_.wait_until(lock, deadline, [this] { return value_.has_value(); })) return false;
    read(*value_);
    return true;
  }

 private:
  std::optional<Result<T>> value_;
};

// Starts work on a detached helper thread called name. Its answer, or the text
// of an exception it let out, comes through the object returned. The error is
// the system's reason when no thread can be had; work then never runs.
template <class T>
Result<std::shared_ptr<HelperAnswer<T>>> ask_on_helper(const char* name, std::function<Result<T>()> work) {
  auto answer = std::make_shared<HelperAnswer<T>>();
  Status started = start_detached_thread(name, kHelperStack, [answer, work = std::move(work)] {
    std::optional<Result<T>> value;
    try {
      value.emplace(work());
    } catch (const std::exception& e) {
      value.emplace(fail(e.what()));
    } catch (...) {
      value.emplace(fail("error interno"));
    }
    answer->give(std::move(*value));
  });
  if (!started) return std::move(started).take_error();
  return answer;
}

// Asks work on a helper of its own and waits for it wait at most: its answer,
// else late_text.
template <class T>
Result<T> ask_within(const char* name, std::chrono::milliseconds wait, std::function<Result<T>()> work,
                     std::string_view late_text) {
  auto asked = ask_on_helper<T>(name, std::move(work));
  if (!asked) return std::move(asked).take_error();
  std::optional<Result<T>> answer;
  if (!(*asked)->read_by(HelperClock::now() + wait, [&](Result<T>& given) { answer.emplace(std::move(given)); }))
    return fail(std::string(late_text));
  return std::move(*answer);
}

}  // namespace zunda::platform
