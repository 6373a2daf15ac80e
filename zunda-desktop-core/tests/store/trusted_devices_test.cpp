/*
 * Checks how the store keeps paired devices: the resume key is sealed in the database with a
 * secret held in a file of its own, and is opened again when asked for. Most tests open a Store in
 * a fresh temporary folder, act through it, and look at or plant rows over a second, raw
 * connection to the same file. The last test runs in a separate process, because it needs a
 * session bus whose keyring never answers while another thread is opening a key.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "../support/fresh_process.h"
#include "../support/session_bus.h"
#include "../support/temp_dir.h"
#include "platform/sealing.h"
#include "raw_db.h"
#include "store/store.h"

namespace zunda {
namespace {

using testing::RawDb;
using testing::TempDir;

// Two different keys, so that a test can tell a replaced key from the one it replaced.
const std::string kKeyA = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";  // 32 bytes
const std::string kKeyB = "ICEiIyQlJicoKSorLC0uLzAxMjM0NTY3ODk6Ozw9Pj8=";

class TrustedDevices : public ::testing::Test {
 protected:
  // Moves the Store out of its Result, so the caller owns it and closes it by dropping it. It may
  // be called again on the same path, as the last test does from another thread.
  Store open() {
    Result<Store> store = Store::open(path_);
    if (!store) ADD_FAILURE() << store.error();
    return std::move(store).value();
  }
  std::filesystem::path key_file() const { return *platform::private_data_folder(dir_.path()) / platform::kSealingKeyFile; }
  // Declared before path_, which is built from it; members are initialized in this order.
  TempDir dir_;
  std::filesystem::path path_ = dir_ / "zunda-redirazora.db";
};

TEST_F(TrustedDevices, TheResumeKeyIsSealedAtRestAndComesBackAsGiven) {
  Store store = open();
  ASSERT_TRUE(store.add_trusted_device("0123456789abcdef", kKeyA, "Teléfono"));
  RawDb db(path_);
  const std::string stored = db.one("SELECT resume_key_b64 FROM trusted_devices");
  EXPECT_NE(stored, kKeyA);
  // Also rules out the plain key being stored inside a longer text, which the inequality above
  // would let through.
  EXPECT_EQ(stored.find(kKeyA), std::string::npos);
  auto key = store.resume_key("0123456789abcdef");
  ASSERT_TRUE(key);
  ASSERT_TRUE(key->has_value());
  EXPECT_EQ(**key, kKeyA);

  struct stat info {};
  ASSERT_EQ(::stat(key_file().c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permissions: reading and writing for the owner
  // alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 32);
}

// One call handles four kinds of stored value: a plain key, text that is not base64, base64 that
// does not open, and a properly sealed key. Only the last is changed on the way out; the others
// come back as they are, without an error.
TEST_F(TrustedDevices, StoredValuesThatDoNotOpenAreReturnedAsStored) {
  Store store = open();
  ASSERT_TRUE(store.add_trusted_device("sealed", kKeyB, "Teléfono"));
  RawDb db(path_);
  db.exec("INSERT INTO trusted_devices VALUES('plain','" + kKeyA + "','Teléfono','2026-01-01T00:00:00+00:00',NULL)");
  db.exec("INSERT INTO trusted_devices VALUES('junk','no es base64!','Teléfono','2026-01-01T00:00:00+00:00',NULL)");
  // Sealed under some other secret: it does not open.
  db.exec("INSERT INTO trusted_devices VALUES('foreign','" + std::string(112, 'A') +
          "','Teléfono','2026-01-01T00:00:00+00:00',NULL)");
  const struct {
    const char* device;
    std::string key;
  } cases[] = {{"plain", kKeyA}, {"junk", "no es base64!"}, {"foreign", std::string(112, 'A')}, {"sealed", kKeyB}};
  for (const auto& c : cases) {
    auto key = store.resume_key(c.device);
    ASSERT_TRUE(key) << c.device;
    EXPECT_EQ(key->value_or("<none>"), c.key) << c.device;
  }
  // An unknown device is a success holding no key, which is different from a failed read.
  auto none = store.resume_key("unknown");
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());
}

TEST_F(TrustedDevices, WithoutItsSecretASealedKeyComesBackUnchanged) {
  Store store = open();
  ASSERT_TRUE(store.add_trusted_device("d1", kKeyA, "Teléfono"));
  RawDb db(path_);
  const std::string stored = db.one("SELECT resume_key_b64 FROM trusted_devices");
  // Removed while the store is still open, so the result below also shows that the store does not
  // go on using a copy of the secret from memory.
  std::filesystem::remove(key_file());
  EXPECT_EQ(store.resume_key("d1")->value_or("<none>"), stored);
  EXPECT_FALSE(std::filesystem::exists(key_file()));  // reading never makes a secret
}

TEST_F(TrustedDevices, PairingAgainReplacesTheWholeRow) {
  Store store = open();
  ASSERT_TRUE(store.add_trusted_device("d1", kKeyA, "Teléfono"));
  // Gives last_sync_at a value first; otherwise its NULL after the second pairing would prove
  // nothing.
  ASSERT_TRUE(store.mark_device_synced("d1"));
  RawDb db(path_);
  const std::string first_created = db.one("SELECT created_at FROM trusted_devices");
  // Keeps the two pairings from getting the same time, since the check below wants a strictly
  // later one. The times are compared as text.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(store.add_trusted_device("d1", kKeyB, "Otro"));
  EXPECT_EQ(db.one("SELECT count(*), name, last_sync_at FROM trusted_devices"), "1|Otro|NULL");
  EXPECT_GT(db.one("SELECT created_at FROM trusted_devices"), first_created);
  EXPECT_EQ(store.resume_key("d1")->value_or(""), kKeyB);
}

TEST_F(TrustedDevices, MarkingSyncedStampsKnownPhonesOnly) {
  Store store = open();
  // Marking a device that was never paired succeeds and must not create a row for it.
  ASSERT_TRUE(store.mark_device_synced("nobody"));
  RawDb db(path_);
  EXPECT_EQ(db.one("SELECT count(*) FROM trusted_devices"), "0");

  ASSERT_TRUE(store.add_trusted_device("d1", kKeyA, "Teléfono"));
  const std::string created = db.one("SELECT created_at FROM trusted_devices");
  ASSERT_TRUE(store.mark_device_synced("d1"));
  auto devices = store.trusted_devices();
  ASSERT_TRUE(devices);
  ASSERT_EQ(devices->size(), 1u);
  EXPECT_EQ((*devices)[0].created_at, created);
  ASSERT_TRUE((*devices)[0].last_sync_at.has_value());
  // Equal times are allowed, because pairing and syncing may fall on the same instant.
  EXPECT_GE(*(*devices)[0].last_sync_at, created);
}

TEST_F(TrustedDevices, ListingIsNewestPairingFirstAndNeverShowsTheKey) {
  Store store = open();
  EXPECT_TRUE(store.trusted_devices()->empty());
  RawDb db(path_);
  db.exec("INSERT INTO trusted_devices VALUES('old','k','Teléfono','2026-01-01T00:00:00+00:00','2026-01-02T00:00:00+00:00')");
  // Half a second after the other row. The order also holds as plain text, because '+' sorts
  // before '.' at the first place where the two times differ.
  db.exec("INSERT INTO trusted_devices VALUES('new','k','Teléfono','2026-01-01T00:00:00.5+00:00',NULL)");
  auto devices = store.trusted_devices();
  ASSERT_TRUE(devices);
  ASSERT_EQ(devices->size(), 2u);
  EXPECT_EQ((*devices)[0].device_id, "new");
  EXPECT_FALSE((*devices)[0].last_sync_at.has_value());
  EXPECT_EQ((*devices)[1].device_id, "old");
  EXPECT_EQ((*devices)[1].last_sync_at.value_or(""), "2026-01-02T00:00:00+00:00");
}

// No id means every device, while an empty id is an ordinary one that matches nothing, so it must
// never empty the table.
TEST_F(TrustedDevices, ForgettingCountsTheRowsRemoved) {
  Store store = open();
  EXPECT_EQ(*store.forget_devices(std::nullopt), 0u);
  for (const char* id : {"a", "b", "c"}) ASSERT_TRUE(store.add_trusted_device(id, kKeyA, "Teléfono"));
  EXPECT_EQ(*store.forget_devices("a"), 1u);
  EXPECT_EQ(*store.forget_devices("a"), 0u);
  EXPECT_EQ(*store.forget_devices(""), 0u);
  EXPECT_FALSE(store.resume_key("a")->has_value());
  ASSERT_TRUE(store.add_trusted_device("a", kKeyA, "Teléfono"));
  // The devices b and c are still there and a was paired again, which makes three.
  EXPECT_EQ(*store.forget_devices(std::nullopt), 3u);
  EXPECT_TRUE(store.trusted_devices()->empty());
}

TEST_F(TrustedDevices, ASealingFailureWritesNothing) {
  Store store = open();
  // A folder where the secret's file should be: the secret cannot be read.
  std::filesystem::create_directories(key_file());
  // Sealing comes before the row is written, so its failure is reported and the table stays empty.
  Status added = store.add_trusted_device("d1", kKeyA, "Teléfono");
  ASSERT_FALSE(added);
  EXPECT_FALSE(added.error().empty());
  EXPECT_TRUE(store.trusted_devices()->empty());
}

// The stored key is opened once the file is let go: while a keyring that
// never answers keeps the opening waiting, a writer that may not wait at all
// commits, and the key still comes back, opened with the key file.
TEST_F(TrustedDevices, TheKeyIsOpenedWithNoLockOnTheFile) {
  // The starting process returns here once its child has ended; only the child runs the rest.
  if (!testing::in_fresh_process()) return;
  // Done before the silent keyring exists, so that this sealing does not wait on it. The temporary
  // store is dropped at the end of the statement.
  ASSERT_TRUE(open().add_trusted_device("0123456789abcdef", kKeyA, "Teléfono"));
  testing::SilentKeyringSession session;
  ASSERT_TRUE(session.ready()) << "the silent keyring did not come up on the private bus";

  std::atomic<bool> opened{false};
  std::optional<Result<std::optional<std::string>>> key;
  std::thread opener([&] {
    Store store = open();
    key.emplace(store.resume_key("0123456789abcdef"));
    // Set after key is filled in, so a false value means that the opening had not finished.
    opened = true;
  });
  // Once the keyring holds a call, the opening is waiting on it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Also stops when the opening ends early or the time runs out, so that the expectations below
  // report it instead of the loop running forever.
  while (session.calls() == 0 && !opened && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
  // With no waiting time, a lock held by the opener shows up at once as an error code instead of a
  // delay.
  sqlite3_busy_timeout(raw, 0);
  const int written = sqlite3_exec(raw, "BEGIN IMMEDIATE; UPDATE trusted_devices SET name='Otro'; COMMIT", nullptr,
                                   nullptr, nullptr);
  // Read before the join, after which it could no longer be true.
  const bool still_opening = !opened;
  sqlite3_close_v2(raw);
  // The opener writes key without a lock, so it may be read only from here on.
  opener.join();
  EXPECT_GE(session.calls(), 1) << "the keyring was never asked";
  EXPECT_TRUE(still_opening) << "the opening ended before the writer came: nothing was shown";
  EXPECT_EQ(written, SQLITE_OK) << "the opening held the file";
  ASSERT_TRUE(*key) << (*key).error();
  EXPECT_EQ(**key, kKeyA);
}

}  // namespace
}  // namespace zunda
