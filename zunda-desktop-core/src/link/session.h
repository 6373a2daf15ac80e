// The encrypted session that follows either handshake on the same connection.
// The phone sends DATA, PULL, DELIVERED and CLOSE frames; the desktop opens
// with an ACK and then answers each frame in order, never unprompted. Every
// frame is checked in one order: its form, its pairing id, its sequence number,
// its seal, its type. A session that fails sends nothing more and closes.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.h"
#include "json/json.h"
#include "link/line_reader.h"
#include "pairing/secret.h"
#include "platform/socket.h"
#include "store/store.h"

namespace zunda {

// One envelope was stored for the first time.
struct ItemReceived {};
// One DELIVERED marked this many outbox rows as delivered.
struct ItemsDelivered {
  std::uint64_t count = 0;
};
using CounterEvent = std::variant<ItemReceived, ItemsDelivered>;

// Runs before the reply is sent, so a stored envelope counts even when its ACK
// cannot be written.
using CounterCallback = std::function<void(const CounterEvent&)>;

// Feeds a live status: any shared record whose `status` lock holds the counters
// `received` and `sent` (the pairing's and the reconnect server's). A poisoned
// status keeps its counters and the session goes on.
template <class Shared>
void bump_counter(Shared& shared, const CounterEvent& event) {
  (void)shared.status.try_with([&](auto& status) {
    if (std::holds_alternative<ItemReceived>(event)) status.received += 1;
    else status.sent += std::get<ItemsDelivered>(event).count;
  });
}

// Turns at making a reply to PULL, shared by the sessions of one server. While
// a reply is made, the envelopes it carries, their text and its sealed bytes
// stand beside its line, each nearly as large, so sessions that PULL together
// would hold several times their lines at once; with turns, only so many
// replies are made at a time. A turn runs from the fetch to the made line.
class ReplyTurns {
 public:
  explicit ReplyTurns(std::size_t at_once);

  // Gives its turn back when dropped.
  class Turn {
   public:
    explicit Turn(ReplyTurns& turns) : turns_(&turns) {}
    Turn(Turn&& other) noexcept : turns_(std::exchange(other.turns_, nullptr)) {}
    Turn& operator=(Turn&& other) noexcept {
      if (this != &other) {
        give_back();
        turns_ = std::exchange(other.turns_, nullptr);
      }
      return *this;
    }
    ~Turn() { give_back(); }

   private:
    void give_back();
    ReplyTurns* turns_;
  };

  // Waits for a turn; none once `stop` is raised.
  std::optional<Turn> take(const std::atomic<bool>& stop);

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  std::size_t free_;
};

struct SessionSetup {
  const SessionKeys& inbound;   // opens the phone's frames
  const SessionKeys& outbound;  // seals the desktop's frames
  std::string_view pairing_id;  // carried by every frame both ways
  Store& store;                 // the caller's, used for the whole session
  const std::atomic<bool>& stop;
  json::Value first_payload;  // the opening ACK's body
  CounterCallback on_counter;
  // Runs for every frame of the phone that opened under the session keys.
  std::function<void()> on_opened = {};
  // The idle bound (the reconnect server's, see SyncServerLimits): once the
  // phone has neither sent nor taken anything for this long, the session
  // ends as if it had closed. None: the phone may wait as long as it likes,
  // and a reply waits as long as the phone does not read it.
  std::optional<std::chrono::milliseconds> session_idle = std::nullopt;
  // The server's turns at making a PULL's reply; none: each is made at once.
  ReplyTurns* pull_turns = nullptr;
};

// Success when the phone sent CLOSE, closed its end or let the idle bound
// pass; otherwise the text that ended the session. Takes the connection over
// and closes it.
Status run_session(PhoneConnection connection, SessionSetup setup);

// The bytes that a PULL_RESULT line sent under this pairing id and sequence
// number leaves for its envelopes, written side by side with a comma between
// each two: with more, the sealed line in Base64 and its LF pass MAX_LINE_BYTES.
std::size_t pull_items_room(std::string_view pairing_id, std::uint64_t seq);

// The string elements of a JSON array, in order; other elements are skipped.
std::vector<std::string> collect_string_elements(const json::Array& elements);

}  // namespace zunda
