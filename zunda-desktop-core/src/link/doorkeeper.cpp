// The doorkeeper's record of connections, under one lock. Connections are few
// (at most the two bounds, plus a closed one still ending), so a list in the
// order they came is searched as it is.
#include "link/doorkeeper.h"

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/threads.h"

namespace zunda {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kLeavingLook{2};

enum class Stage {
  waiting,   // for its hello
  checking,  // its hello
  refused,   // RESUME_REJECT sent, in the pause before the close
  accepted,  // RESUME_ACCEPT sent, no frame of the phone opened yet
  session,   // a frame of the phone opened under the session keys
};

bool unproven(Stage stage) { return stage == Stage::waiting || stage == Stage::checking || stage == Stage::refused; }
bool answered(Stage stage) { return stage == Stage::refused; }
bool silent(Stage stage) { return stage == Stage::accepted; }

struct Slot {
  Stage stage = Stage::waiting;
  Clock::time_point since;  // when the stage began
  std::string peer;         // the address it came from
  platform::Stream watch;
  bool closed = false;
  std::condition_variable woken;  // ends a refusal's pause early
};

}  // namespace

struct Doorkeeper::State {
  using Slots = std::list<std::shared_ptr<Slot>>;

  explicit State(const SyncServerLimits& l) : limits(l) {}

  template <class Pred>
  std::size_t count(Pred pred) const {
    return static_cast<std::size_t>(
        std::count_if(slots.begin(), slots.end(), [&](const auto& slot) { return pred(slot->stage); }));
  }

  Slots::iterator find(const Slot& slot) {
    return std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s.get() == &slot; });
  }

  // The one to close among the slots of a kind: `first` ones before the
  // rest, then one from the address that holds the most of the kind, and of
  // those the one that came first. None when the kind has no slot.
  template <class Kind, class First>
  Slots::iterator give_way(Kind kind, First first) {
    std::unordered_map<std::string_view, std::size_t> held;
    for (const auto& slot : slots) {
      if (kind(slot->stage)) ++held[slot->peer];
    }
    auto chosen = slots.end();
    std::pair<bool, std::size_t> chosen_rank{};
    for (auto it = slots.begin(); it != slots.end(); ++it) {
      if (!kind((*it)->stage)) continue;
      const std::pair<bool, std::size_t> rank{first((*it)->stage), held[(*it)->peer]};
      if (chosen == slots.end() || rank > chosen_rank) {
        chosen = it;
        chosen_rank = rank;
      }
    }
    return chosen;
  }

  Slots::iterator close(Slots::iterator it) {
    if (it == slots.end()) return it;
    Slot& slot = **it;
    slot.closed = true;
    (void)slot.watch.shutdown(platform::ShutdownHow::both);
    slot.watch.close();
    slot.woken.notify_all();
    return slots.erase(it);
  }

  bool move_to(Slot& slot, Stage stage) {
    std::lock_guard lock(mutex);
    if (slot.closed) return false;
    slot.stage = stage;
    slot.since = Clock::now();
    return true;
  }

  // Under the lock: threads that have let go of their gates and are gone
  // leave the count.
  std::size_t threads() {
    std::erase_if(leaving, [](int id) { return !platform::thread_still_there(id); });
    return running + leaving.size();
  }

  const SyncServerLimits limits;
  std::mutex mutex;
  Slots slots;  // guarded by mutex, in the order the connections came
  std::size_t running = 0;  // guarded by mutex: gates not yet dropped
  std::vector<int> leaving;  // guarded by mutex: threads that dropped their gates, maybe still ending
  std::condition_variable room;  // a gate was dropped
};

namespace {

// One connection's view of the doorkeeper.
class DoorGate final : public ConnectionGate {
 public:
  DoorGate(std::shared_ptr<Doorkeeper::State> state, std::shared_ptr<Slot> slot)
      : state_(std::move(state)), slot_(std::move(slot)) {}

  ~DoorGate() override {
    std::lock_guard lock(state_->mutex);
    if (auto it = state_->find(*slot_); it != state_->slots.end()) state_->slots.erase(it);
    slot_->watch.close();  // the connection's last descriptor
    --state_->running;
    // Its thread still has to end: it counts as leaving until the system has it all back.
    if (thread_) state_->leaving.push_back(*thread_);
    state_->room.notify_all();
  }

  void on_own_thread() override { thread_ = platform::current_thread_id(); }

  bool hello_read() override { return state_->move_to(*slot_, Stage::checking); }

  // With every session place taken a silent session gives way (see
  // give_way); when every session has spoken, the newcomer is closed.
  bool proven() override {
    std::lock_guard lock(state_->mutex);
    if (slot_->closed) return false;
    if (state_->count([](Stage s) { return !unproven(s); }) >= state_->limits.max_sessions) {
      auto quiet = state_->give_way(silent, [](Stage) { return false; });
      if (quiet == state_->slots.end()) {
        state_->close(state_->find(*slot_));
        return false;
      }
      state_->close(quiet);
    }
    slot_->stage = Stage::accepted;
    slot_->since = Clock::now();
    return true;
  }

  void refused(std::chrono::milliseconds pause) override {
    std::unique_lock lock(state_->mutex);
    if (slot_->closed) return;
    slot_->stage = Stage::refused;
    slot_->since = Clock::now();
    slot_->woken.wait_for(lock, pause, [&] { return slot_->closed; });
  }

  void opened() override { state_->move_to(*slot_, Stage::session); }

  bool closed() override {
    std::lock_guard lock(state_->mutex);
    return slot_->closed;
  }

 private:
  std::shared_ptr<Doorkeeper::State> state_;
  std::shared_ptr<Slot> slot_;
  std::optional<int> thread_;  // the connection's own thread, once it runs
};

}  // namespace

Doorkeeper::Doorkeeper(const SyncServerLimits& limits) : state_(std::make_shared<State>(limits)) {}

std::unique_ptr<ConnectionGate> Doorkeeper::enter(platform::Stream watch, std::string peer) {
  auto slot = std::make_shared<Slot>();
  slot->since = Clock::now();
  slot->peer = std::move(peer);
  slot->watch = std::move(watch);
  {
    std::lock_guard lock(state_->mutex);
    // The newcomer counts for its address, and is closed itself only when it
    // is the first of the address that must give way.
    state_->slots.push_back(slot);
    ++state_->running;
    const std::size_t room = std::max<std::size_t>(state_->limits.max_unproven, 1);
    while (state_->count(unproven) > room) state_->close(state_->give_way(unproven, answered));
  }
  return std::make_unique<DoorGate>(state_, std::move(slot));
}

bool Doorkeeper::wait_for_room(std::chrono::milliseconds at_most) {
  const auto until = Clock::now() + at_most;
  std::unique_lock lock(state_->mutex);
  for (;;) {
    if (state_->threads() < state_->limits.connection_thread_cap()) return true;
    const auto now = Clock::now();
    if (now >= until) return false;
    // A dropped gate wakes this at once; nothing tells when a thread that
    // dropped its gate is gone, so the leaving ones are looked at again soon.
    state_->room.wait_until(lock, state_->leaving.empty() ? until : std::min(until, now + kLeavingLook));
  }
}

void Doorkeeper::close_late(Clock::time_point now) {
  std::lock_guard lock(state_->mutex);
  const SyncServerLimits& limits = state_->limits;
  for (auto it = state_->slots.begin(); it != state_->slots.end();) {
    const Slot& slot = **it;
    const bool late = (slot.stage == Stage::waiting && now - slot.since > limits.hello_deadline) ||
                      (slot.stage == Stage::accepted && now - slot.since > limits.first_frame_deadline);
    it = late ? state_->close(it) : std::next(it);
  }
}

}  // namespace zunda
