// The one-asking-at-a-time gate in front of the keyring, and its rest. The
// keyring may hang, so it is asked on a helper thread and each caller waits a
// bounded time; what it is asked (the Secret Service's calls) is handed in, so
// the gate knows nothing of libsecret.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/result.h"
#include "platform/helper_thread.h"
#include "platform/secret_service.h"

namespace zunda::platform {

// What the door asks of a keyring, each call on a helper thread of its own.
struct KeyringAsks {
  std::function<Result<SealingKeys>(const std::string& identifier)> read;
  std::function<Status(const std::string& identifier, const SealingKeys::Key& key)> keep;
  // The session bus the process would reach now: a rest holds for one bus.
  std::function<std::string()> bus;
};

struct KeyringTimes {
  // Each asking waits this long at most. A bus or a keyring that accepts the
  // connection and never answers would otherwise hold the caller, and every
  // command queued behind it, for D-Bus's own 25 s or for good.
  std::chrono::milliseconds answer_wait{2500};
  // A keyring that let that wait run out, or could not be read, counts as
  // absent for this long after: the key file answers at once meanwhile, so
  // that a peer who makes the desktop open keys again and again cannot turn
  // each opening into a wait and a thread.
  std::chrono::milliseconds rest{60000};
};

// One asking is out at a time: readers of the same application's keys share
// the one under way, and anyone else waits for it to end, each within a
// bounded wait of its own. An asking that outlives its wait, or a reading
// that finds no keyring, makes the keyring rest: while that asking is still
// out, and for the rest's length on the same session bus, every caller is
// answered at once that there is no keyring. When the rest is over, the next
// caller starts one reading that nobody waits for and is answered at once as
// well; only when that reading answers within the wait does the keyring count
// as there again, else it rests anew. So a keyring known to hang holds no one.
class KeyringDoor {
 public:
  explicit KeyringDoor(KeyringAsks asks, KeyringTimes times = {});
  KeyringDoor(const KeyringDoor&) = delete;
  KeyringDoor& operator=(const KeyringDoor&) = delete;

  Result<SealingKeys> read(const std::string& identifier);
  Status keep(const std::string& identifier, const SealingKeys::Key& key);

  // Shortens or lengthens the rests that start from now on.
  void set_rest(std::chrono::milliseconds rest);

 private:
  struct Asking {
    std::shared_ptr<HelperWork> work;
    std::shared_ptr<HelperAnswer<SealingKeys>> keys;  // set for a reading, which others may share
    std::string identifier;
    HelperClock::time_point deadline;  // past it, the keyring counts as silent
  };
  struct Rest {
    std::string bus;
    HelperClock::time_point until;
  };
  // The reading that finds out whether a resting keyring answers again.
  struct Probe {
    std::shared_ptr<HelperAnswer<SealingKeys>> answer;
    std::string bus;
  };

  Result<std::shared_ptr<HelperAnswer<SealingKeys>>> turn(std::unique_lock<std::mutex>& lock,
                                                          const std::string& identifier, bool reading,
                                                          HelperClock::time_point until);
  bool resting(HelperClock::time_point now, const std::string& identifier);
  void settle(HelperClock::time_point now);
  void rest(const std::string& bus, HelperClock::time_point now);
  Error gave_up();

  const KeyringAsks asks_;
  const std::chrono::milliseconds answer_wait_;
  std::mutex mutex_;
  std::chrono::milliseconds rest_length_;
  Asking out_;
  std::shared_ptr<HelperWork> late_;  // an asking that outlived its deadline, still out
  std::optional<Rest> rest_;
  std::optional<Probe> probe_;
};

}  // namespace zunda::platform
