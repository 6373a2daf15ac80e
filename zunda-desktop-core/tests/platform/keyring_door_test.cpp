// The keyring's door with a stand-in keyring that answers only when the test
// says so: one asking at a time, readers sharing it, a silent keyring's rest,
// and how the door finds out, without holding anyone, that a keyring is back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/keyring_door.h"

namespace zunda::platform {
namespace {

using namespace std::chrono_literals;

constexpr const char* kLate = "el servicio de secretos no respondió a tiempo";
constexpr const char* kQuiet = "el servicio de secretos no estuvo disponible hace poco";

// A keyring that holds every asking until the test lets it answer, with one
// key or a failure. The door's helpers share it, so it outlives them.
class HeldKeyring {
 public:
  Result<SealingKeys> read(const std::string&) {
    std::unique_lock<std::mutex> lock(mutex_);
    ++calls_;
    const int mine = calls_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return answered_ >= mine; });
    if (!gives_keys_) return fail("el llavero no se pudo leer");
    SealingKeys keys;
    keys.add().fill(7);
    return keys;
  }
  Status keep(const std::string&, const SealingKeys::Key&) {
    std::unique_lock<std::mutex> lock(mutex_);
    ++calls_;
    ++kept_;
    const int mine = calls_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return answered_ >= mine; });
    return ok_status();
  }
  // Lets every asking made so far answer.
  void answer(bool with_keys = true) {
    std::lock_guard<std::mutex> lock(mutex_);
    gives_keys_ = with_keys;
    answered_ = calls_;
    changed_.notify_all();
  }
  // From now on every asking answers as soon as it comes.
  void answer_always(bool with_keys = true) {
    std::lock_guard<std::mutex> lock(mutex_);
    gives_keys_ = with_keys;
    answered_ = 1 << 30;
    changed_.notify_all();
  }
  // Waits until the keyring has been asked count times in all.
  bool asked(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] { return calls_ >= count; });
  }
  int calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  int kept() {
    std::lock_guard<std::mutex> lock(mutex_);
    return kept_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int calls_ = 0;
  int answered_ = 0;
  int kept_ = 0;
  bool gives_keys_ = true;
};

constexpr auto kWait = 300ms;
constexpr auto kRest = 400ms;

std::string error_of(const Result<SealingKeys>& r) { return r ? "claves" : r.error(); }

// A wait long enough that only a keyring the test holds on purpose runs it out.
constexpr KeyringTimes kPatient{20s, kRest};

struct Door {
  explicit Door(KeyringTimes times = {kWait, kRest})
      : door(KeyringAsks{[k = keyring](const std::string& id) { return k->read(id); },
                         [k = keyring](const std::string& id, const SealingKeys::Key& key) { return k->keep(id, key); },
                         [b = bus] { return *b; }},
             times) {}
  // Helpers still held are let go, so none is left waiting after the test.
  ~Door() { keyring->answer_always(); }

  // The keyring has let one asking run out: it rests from now.
  void silence() {
    auto first = door.read("com.example.prueba");
    ASSERT_FALSE(first);
    ASSERT_EQ(first.error(), kLate);
  }
  // The keyring's reading fails at once: it rests from now, nothing held.
  void fail_once() {
    std::thread answering([k = keyring] {
      k->asked(1);
      k->answer(false);
    });
    auto first = door.read("com.example.prueba");
    answering.join();
    ASSERT_FALSE(first);
    ASSERT_EQ(first.error(), "el llavero no se pudo leer");
  }
  // Reads while the door rests until the keyring has been asked count times
  // in all, within 20 s; false when some answer was not the rest's.
  bool read_until_asked(int count) {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (keyring->calls() < count && std::chrono::steady_clock::now() < until) {
      if (error_of(door.read("com.example.prueba")) != kQuiet) return false;
      std::this_thread::sleep_for(10ms);
    }
    return keyring->asked(count);
  }
  // Reads until the door has an answer other than its rest's, within 20 s;
  // every answer before it is the rest's.
  Result<SealingKeys> read_past_rest() {
    const auto until = std::chrono::steady_clock::now() + 20s;
    for (;;) {
      auto r = door.read("com.example.prueba");
      if (r || r.error() != kQuiet || std::chrono::steady_clock::now() > until) return r;
      std::this_thread::sleep_for(10ms);
    }
  }

  std::shared_ptr<HeldKeyring> keyring = std::make_shared<HeldKeyring>();
  std::shared_ptr<std::string> bus = std::make_shared<std::string>("unix:path=/run/bus-de-prueba");
  KeyringDoor door;
};

TEST(KeyringDoor, ReadersAtOnceShareOneAskingAndEveryOneGetsTheKeys) {
  Door d(kPatient);
  std::vector<std::optional<Result<SealingKeys>>> got(8);
  std::atomic<int> coming{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 8; ++i) readers.emplace_back([&, i] {
    ++coming;
    got[i].emplace(d.door.read("com.example.prueba"));
  });
  ASSERT_TRUE(d.keyring->asked(1));
  while (coming < 8) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(100ms);  // from their start to the door's lock
  d.keyring->answer_always();
  for (std::thread& t : readers) t.join();
  for (const auto& one : got) {
    ASSERT_TRUE(*one) << one->error();
    ASSERT_EQ((*one)->size(), 1u);
    EXPECT_EQ((**one)[0][0], 7);
  }
  EXPECT_EQ(d.keyring->calls(), 1);
}

TEST(KeyringDoor, AKeepWaitsForTheAskingOutAndThenAsksItsOwn) {
  Door d(kPatient);
  std::thread reader([&] { EXPECT_TRUE(d.door.read("com.example.prueba")); });
  ASSERT_TRUE(d.keyring->asked(1));
  std::atomic<bool> kept{false};
  std::thread keeper([&] {
    SealingKeys::Key key{};
    EXPECT_TRUE(d.door.keep("com.example.prueba", key));
    kept = true;
  });
  d.keyring->answer();
  reader.join();
  ASSERT_TRUE(d.keyring->asked(2));  // the keep's own asking, only once the reading ended
  EXPECT_FALSE(kept);
  d.keyring->answer();
  keeper.join();
  EXPECT_EQ(d.keyring->kept(), 1);
}

// While it rests, every caller is told at once, reading or keeping: the
// keyring, still holding its first asking, is not asked again.
TEST(KeyringDoor, ASilentKeyringRestsAndCallersAreAnsweredAtOnce) {
  Door d;
  d.silence();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(error_of(d.door.read("com.example.prueba")), kQuiet);
  SealingKeys::Key key{};
  auto kept = d.door.keep("com.example.prueba", key);
  ASSERT_FALSE(kept);
  EXPECT_EQ(kept.error(), kQuiet);
  EXPECT_EQ(d.keyring->calls(), 1);
}

// A reading that fails rests the keyring as well, without a wait.
TEST(KeyringDoor, AKeyringThatCannotBeReadRestsToo) {
  Door d;
  d.fail_once();
  EXPECT_EQ(error_of(d.door.read("com.example.prueba")), kQuiet);
  EXPECT_EQ(d.keyring->calls(), 1);
}

// Once the rest is over the next caller starts a reading that nobody waits
// for: it and everyone after it are answered at once while the keyring holds
// that reading, however long, and so is a keep.
TEST(KeyringDoor, AfterTheRestTheKeyringsReturnIsFoundOutWithoutHoldingAnyone) {
  Door d;
  d.silence();
  const auto silenced = std::chrono::steady_clock::now();
  d.keyring->answer();  // the late asking ends: only the rest is left
  ASSERT_TRUE(d.read_until_asked(2));
  EXPECT_GE(std::chrono::steady_clock::now() - silenced, kRest);
  std::this_thread::sleep_for(kWait + 50ms);  // longer than any caller may be held
  for (int i = 0; i < 10; ++i) EXPECT_EQ(error_of(d.door.read("com.example.prueba")), kQuiet);
  SealingKeys::Key key{};
  EXPECT_EQ(d.door.keep("com.example.prueba", key).error(), kQuiet);
  EXPECT_EQ(d.keyring->calls(), 2);
  EXPECT_EQ(d.keyring->kept(), 0);
}

// What that reading finds decides: an answer in time ends the rest, and the
// keyring is asked again as before; a failure or a late answer starts a new
// rest, after which the next caller starts the next such reading.
TEST(KeyringDoor, TheFindingOutEndsTheRestOnlyWhenTheKeyringAnswersInTime) {
  struct Case {
    const char* what;
    KeyringTimes times;
    bool late;
    bool with_keys;
  };
  const Case cases[] = {
      {"answers in time", kPatient, false, true},
      {"answers late", {kWait, kRest}, true, true},
      {"cannot be read", kPatient, false, false},
  };
  for (const Case& c : cases) {
    Door d(c.times);
    d.fail_once();
    ASSERT_TRUE(d.read_until_asked(2)) << c.what;
    if (c.late) std::this_thread::sleep_for(kWait + 50ms);
    const auto answered = std::chrono::steady_clock::now();
    d.keyring->answer(c.with_keys);
    if (c.with_keys && !c.late) {
      d.keyring->answer_always();
      auto next = d.read_past_rest();
      ASSERT_TRUE(next) << c.what << ": " << next.error();
      EXPECT_EQ(next->size(), 1u) << c.what;
      EXPECT_EQ(d.keyring->calls(), 3) << c.what;
      continue;
    }
    // A new rest: callers are answered at once and the keyring is asked
    // next only once that rest too is over.
    EXPECT_TRUE(d.read_until_asked(3)) << c.what;
    EXPECT_EQ(d.keyring->calls(), 3) << c.what;
    EXPECT_GE(std::chrono::steady_clock::now() - answered, kRest) << c.what;
  }
}

// A rest holds for the session bus that was silent: on another bus the
// keyring is asked at once.
TEST(KeyringDoor, ARestHoldsForTheSilentBusOnly) {
  Door d;
  d.fail_once();
  *d.bus = "unix:path=/run/otro-bus";
  d.keyring->answer_always();
  auto other = d.door.read("com.example.prueba");
  ASSERT_TRUE(other) << other.error();
  EXPECT_EQ(d.keyring->calls(), 2);
}

}  // namespace
}  // namespace zunda::platform
