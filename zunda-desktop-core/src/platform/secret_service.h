// The desktop's Secret Service (the login keyring), reached through libsecret,
// as the keeper of the user's sealing keys. Only a service that is already
// running on the session bus counts: none is started on demand, and nothing
// here ever asks the user to unlock a keyring, so no call waits on a person;
// none waits more than a few seconds for the bus or the keyring either.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "base/result.h"

namespace zunda::platform {

inline constexpr std::size_t kSealingKeyBytes = 32;

// Sealing keys, wiped when they go out of use.
class SealingKeys {
 public:
  using Key = std::array<std::uint8_t, kSealingKeyBytes>;
  SealingKeys() = default;
  SealingKeys(SealingKeys&& other) noexcept : keys_(std::move(other.keys_)) {}
  SealingKeys& operator=(SealingKeys&&) = delete;
  SealingKeys(const SealingKeys&) = delete;
  SealingKeys& operator=(const SealingKeys&) = delete;
  ~SealingKeys();

  Key& add();
  void take_all(SealingKeys& other);
  // Copies of other's keys, which other keeps.
  void add_all(const SealingKeys& other);
  std::size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  const Key& operator[](std::size_t i) const { return keys_[i]; }

 private:
  std::deque<Key> keys_;  // a deque never moves what it holds, so no copy is left unwiped
};

// The keyring is asked through one KeyringDoor for the process; how long a
// call waits, who shares an asking and when a silent keyring is asked again
// are that door's rules, written in keyring_door.h.

// The sealing keys the running Secret Service holds for the application named
// by identifier, in the service's order; empty when it holds none or only
// locked ones. Fails when no Secret Service answers, or none in time.
Result<SealingKeys> keyring_sealing_keys(const std::string& identifier);

// Keeps key as a new item of the default keyring. Fails when no Secret
// Service answers in time or its default keyring is missing or locked.
Status keyring_keep_sealing_key(const std::string& identifier, const SealingKeys::Key& key);

// How long the keyring rests after it was found silent, from the next rest on;
// a minute unless a test that watches rests end makes it shorter.
void set_keyring_rest(std::chrono::milliseconds rest);

}  // namespace zunda::platform
