#include "platform/keyring_door.h"

#include <algorithm>
#include <utility>

namespace zunda::platform {
namespace {

constexpr const char* kLateText = "el servicio de secretos no respondió a tiempo";
constexpr const char* kQuietText = "el servicio de secretos no estuvo disponible hace poco";

Error helper_failure(const std::string& why) { return fail("no se pudo preguntar al servicio de secretos: " + why); }

}  // namespace

KeyringDoor::KeyringDoor(KeyringAsks asks, KeyringTimes times)
    : asks_(std::move(asks)), answer_wait_(times.answer_wait), rest_length_(times.rest) {}

void KeyringDoor::set_rest(std::chrono::milliseconds rest) {
  std::lock_guard<std::mutex> lock(mutex_);
  rest_length_ = rest;
}

Result<SealingKeys> KeyringDoor::read(const std::string& identifier) {
  std::shared_ptr<HelperAnswer<SealingKeys>> pending;
  HelperClock::time_point wait_until;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto until = HelperClock::now() + answer_wait_;
    auto shared = turn(lock, identifier, true, until);
    if (!shared) return std::move(shared).take_error();
    pending = *shared;
    if (!pending) {
      auto asked = ask_on_helper<SealingKeys>("keyring", [read = asks_.read, identifier] { return read(identifier); });
      if (!asked) return helper_failure(asked.error());
      pending = *asked;
      // Its deadline is its starter's own: the starter, giving up, finds it late.
      out_ = Asking{pending, pending, identifier, until};
    }
    wait_until = std::min(until, out_.deadline);
  }
  SealingKeys keys;
  std::optional<Error> failed;
  const bool answered = pending->read_by(wait_until, [&](const Result<SealingKeys>& given) {
    if (given) keys.add_all(*given);
    else failed = fail(given.error());
  });
  if (!answered) return gave_up();
  if (failed) {
    std::lock_guard<std::mutex> lock(mutex_);
    rest(asks_.bus(), HelperClock::now());
    return std::move(*failed);
  }
  return keys;
}

Status KeyringDoor::keep(const std::string& identifier, const SealingKeys::Key& key) {
  std::shared_ptr<HelperAnswer<Unit>> pending;
  HelperClock::time_point wait_until;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto until = HelperClock::now() + answer_wait_;
    auto free = turn(lock, identifier, false, until);
    if (!free) return std::move(free).take_error();
    // Shared with the helper, and wiped when the last of the two lets go.
    auto copy = std::make_shared<SealingKeys>();
    copy->add() = key;
    auto asked =
        ask_on_helper<Unit>("keyring", [keep = asks_.keep, identifier, copy] { return keep(identifier, (*copy)[0]); });
    if (!asked) return helper_failure(asked.error());
    pending = *asked;
    out_ = Asking{pending, nullptr, identifier, until};
    wait_until = std::min(until, out_.deadline);
  }
  std::optional<Status> kept;
  if (!pending->read_by(wait_until, [&](Status& given) { kept.emplace(std::move(given)); })) return gave_up();
  return std::move(*kept);
}

// Waits, with the lock held between looks, until no asking is out or there is
// a reading to share: none when the caller may start its own asking, the
// reading to share, or why not to ask at all.
Result<std::shared_ptr<HelperAnswer<SealingKeys>>> KeyringDoor::turn(std::unique_lock<std::mutex>& lock,
                                                                     const std::string& identifier, bool reading,
                                                                     HelperClock::time_point until) {
  for (;;) {
    const auto now = HelperClock::now();
    settle(now);
    if (resting(now, identifier)) return fail(kQuietText);
    if (!out_.work) return std::shared_ptr<HelperAnswer<SealingKeys>>();
    if (reading && out_.keys && out_.identifier == identifier) return out_.keys;
    if (now >= until) return fail(kLateText);
    const std::shared_ptr<HelperWork> other = out_.work;
    const auto wake = std::min(until, out_.deadline);
    lock.unlock();
    (void)other->ended_by(wake);
    lock.lock();
  }
}

// Whether callers are to be answered at once. A rest that is over starts the
// reading that finds out whether the keyring is back; the caller does not
// wait for it.
bool KeyringDoor::resting(HelperClock::time_point now, const std::string& identifier) {
  if (late_ || probe_) return true;
  if (!rest_) return false;
  const std::string bus = asks_.bus();
  if (rest_->bus != bus) return false;
  if (now < rest_->until) return true;
  if (out_.work) return false;
  // Only an answer within the wait counts: a keyring that answers late is
  // still one that would hold its callers.
  const auto started = HelperClock::now();
  auto asked = ask_on_helper<SealingKeys>(
      "keyring", [read = asks_.read, identifier, started, wait = answer_wait_]() -> Result<SealingKeys> {
        Result<SealingKeys> keys = read(identifier);
        if (HelperClock::now() - started > wait) return fail(kLateText);
        return keys;
      });
  if (asked) probe_ = Probe{*asked, bus};
  return true;
}

// Forgets an asking that has ended; one that outlived its deadline makes the
// keyring rest. A finished probe ends the rest or starts a new one.
void KeyringDoor::settle(HelperClock::time_point now) {
  if (late_ && late_->ended()) late_.reset();
  if (probe_ && probe_->answer->ended()) {
    bool answered = false;
    (void)probe_->answer->read_by(now, [&](const Result<SealingKeys>& given) { answered = given.ok(); });
    if (!answered) rest(probe_->bus, now);
    else if (rest_ && rest_->bus == probe_->bus) rest_.reset();
    probe_.reset();
  }
  if (!out_.work) return;
  if (out_.work->ended()) {
    out_ = Asking{};
  } else if (now >= out_.deadline) {
    late_ = out_.work;
    rest(asks_.bus(), now);
    out_ = Asking{};
  }
}

// The keyring of that session bus counts as absent for a while from now.
void KeyringDoor::rest(const std::string& bus, HelperClock::time_point now) { rest_ = Rest{bus, now + rest_length_}; }

Error KeyringDoor::gave_up() {
  std::lock_guard<std::mutex> lock(mutex_);
  settle(HelperClock::now());
  return fail(kLateText);
}

}  // namespace zunda::platform
