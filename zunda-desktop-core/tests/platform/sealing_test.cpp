/*
 * Exercises sealing and opening of secrets with the key in a private key file, at its former place
 * beside the data, or in a keyring on a private session bus. The tests go through seal_for_user
 * and unseal_for_user, then look at what was left behind: files, modes, the keyring's item,
 * threads. Tests that start a bus or keyring return at once unless in_fresh_process() holds,
 * because they change the bus address of the whole process. The last two tests share one routine
 * that races many threads against a keyring that stays silent.
 */
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../support/environment.h"
#include "../support/fresh_process.h"
#include "../support/session_bus.h"
#include "../support/temp_dir.h"
#include "../support/threads.h"
#include "keyring_session.h"
#include "platform/sealing.h"

namespace zunda::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::thread_count;

std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A file that cannot be opened reads as an empty string, so comparing the result with known
// contents also fails when the file is missing.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The failure value 01000 lies outside the 0777 mask, so a path that cannot be examined never
// matches an expected mode.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 01000;
}

// The application's data folder, named by its identifier as the program names it.
struct DataFolder {
  TempDir root;
  // Built from root, which must therefore stay declared before it. The constructor creates this
  // folder only; the private one that holds the key file is left to the code under test.
  fs::path path = root / "com.example.prueba";
  DataFolder() { fs::create_directories(path); }
  // Worked out anew from the environment at each call. The optional is dereferenced unchecked, so
  // an absolute XDG_DATA_HOME or a HOME must be set.
  fs::path key_file() const { return *private_data_folder(path) / kSealingKeyFile; }
};

TEST(Sealing, WithoutASecretServiceTheKeyFileLivesInThePrivateDataFolder) {
  DataFolder data;
  const auto plain = bytes("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
  auto sealed = seal_for_user(data.path, plain);
  ASSERT_TRUE(sealed) << sealed.error();
  // A sealed value is a 24-byte nonce, the ciphertext and a 16-byte tag: these 44 characters
  // become 84 bytes. The text is sealed as it stands, without undoing its Base64.
  EXPECT_EQ(sealed->size(), plain.size() + 24 + 16);
  auto again = seal_for_user(data.path, plain);
  EXPECT_NE(*sealed, *again);  // a fresh nonce each time
  EXPECT_EQ(unseal_for_user(data.path, *sealed).value(), plain);
  EXPECT_EQ(unseal_for_user(data.path, *again).value(), plain);

  // Needs XDG_DATA_HOME set in the test's environment, since getenv gives null otherwise and no
  // path can be built from that.
  EXPECT_EQ(data.key_file(), fs::path(std::getenv("XDG_DATA_HOME")) / "com.example.prueba" / kSealingKeyFile);
  EXPECT_EQ(mode_of(data.key_file()), 0600u);
  EXPECT_EQ(mode_of(data.key_file().parent_path()), 0700u);
  EXPECT_EQ(fs::file_size(data.key_file()), 32u);
  // Nothing beside the data, and no temporary file left behind.
  EXPECT_TRUE(fs::is_empty(data.path));
  EXPECT_EQ(std::distance(fs::directory_iterator(data.key_file().parent_path()), {}), 1);
}

TEST(Sealing, ThePrivateDataFolderFollowsTheSystemsHomes) {
  const testing::EnvironmentVariable data_home("XDG_DATA_HOME", nullptr);
  const testing::EnvironmentVariable home("HOME", nullptr);
  struct Case {
    const char* data_home;
    const char* home;
    std::optional<fs::path> folder;
  };
  // Only the last part of the folder asked about is carried over. An absolute XDG_DATA_HOME wins,
  // a relative one is passed over in favour of HOME, and with neither there is no folder at all.
  const Case cases[] = {
      {"/datos", "/home/ana", fs::path("/datos/com.example.prueba")},
      {nullptr, "/home/ana", fs::path("/home/ana/.local/share/com.example.prueba")},
      {"relativo", "/home/ana", fs::path("/home/ana/.local/share/com.example.prueba")},
      {nullptr, nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    data_home.put(c.data_home);
    home.put(c.home);
    EXPECT_EQ(private_data_folder("/config/com.example.prueba"), c.folder) << (c.data_home ? c.data_home : "-");
  }
}

TEST(Sealing, ATamperedOrForeignValueDoesNotOpen) {
  DataFolder data;
  TempDir other_root;
  const fs::path other = other_root / "com.example.otra";
  auto sealed = seal_for_user(data.path, bytes("secreto")).value();
  // Gives the other application a key of its own first. Without it the opening below would fail
  // for want of a key, not because the value belongs to someone else.
  ASSERT_TRUE(seal_for_user(other, bytes("x")));
  auto foreign = unseal_for_user(other, sealed);
  ASSERT_FALSE(foreign);
  EXPECT_EQ(foreign.error(), "el secreto sellado no es válido");
  auto tampered = sealed;
  // The last byte belongs to the tag, so one flipped bit there must be enough to refuse the value.
  tampered.back() ^= 1;
  EXPECT_FALSE(unseal_for_user(data.path, tampered));
  // One byte short of 24 + 16 = 40, the length of a sealed empty text, so no nonce and tag can
  // both fit.
  EXPECT_FALSE(unseal_for_user(data.path, std::vector<std::uint8_t>(39, 0)));
  EXPECT_FALSE(unseal_for_user(data.path, {}));
}

TEST(Sealing, OpeningNeverCreatesTheKeyAndADamagedKeyIsRefused) {
  DataFolder data;
  // Sixty bytes are long enough to hold a nonce and a tag, so the refusal comes from the missing
  // key and not from the length.
  auto none = unseal_for_user(data.path, std::vector<std::uint8_t>(60, 1));
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "no hay clave de sellado");
  EXPECT_FALSE(fs::exists(data.key_file()));

  // Five bytes stand where a 32-byte key belongs. Sealing must report this instead of making a new
  // key, which would leave earlier values impossible to open.
  fs::create_directories(data.key_file().parent_path());
  { std::ofstream(data.key_file()) << "short"; }
  auto sealed = seal_for_user(data.path, bytes("x"));
  ASSERT_FALSE(sealed);
  EXPECT_EQ(sealed.error(), "la clave local de sellado está dañada");
  EXPECT_EQ(read_file(data.key_file()), "short");  // never overwritten
}

// A value sealed by an earlier build, under the key file beside the database.
std::vector<std::uint8_t> sealed_under(const std::array<std::uint8_t, 32>& key, const std::string& text) {
  // Same layout as the values sealed today: nonce, ciphertext, tag. A one-letter text takes 24 + 1
  // + 16 = 41 bytes.
  std::vector<std::uint8_t> sealed(24 + text.size() + 16);
  randombytes_buf(sealed.data(), 24);
  unsigned long long written = 0;
  // Ciphertext and tag are written together behind the nonce, which is read from the front of the
  // same buffer. There is no additional data, so the opening side must expect none either.
  crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + 24, &written,
                                             reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                             nullptr, 0, nullptr, sealed.data(), key.data());
  return sealed;
}

// The key file an earlier build kept beside the database.
std::array<std::uint8_t, 32> write_old_key_file(const DataFolder& data) {
  std::array<std::uint8_t, 32> key{};
  randombytes_buf(key.data(), key.size());
  std::ofstream out(data.path / kSealingKeyFile, std::ios::binary);
  out.write(reinterpret_cast<const char*>(key.data()), key.size());
  return key;
}

TEST(Sealing, AKeyFileAtTheOldPlaceIsMovedOnceAndWhatItSealedStillOpens) {
  // The helpers below call libsodium directly, before any sealing could have initialised it.
  // sodium_init gives 0 the first time and 1 when already done; only a negative result is a
  // failure.
  ASSERT_EQ(sodium_init() >= 0, true);
  DataFolder data;
  const auto old_key = write_old_key_file(data);
  const auto before = sealed_under(old_key, "clave de reanudación");

  // Opening alone sets off the move; nothing has been sealed through the program's own code yet.
  auto opened = unseal_for_user(data.path, before);
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_EQ(*opened, bytes("clave de reanudación"));
  EXPECT_FALSE(fs::exists(data.path / kSealingKeyFile));
  // The same bytes at the new place show that the key was moved and not replaced by a fresh one.
  EXPECT_EQ(read_file(data.key_file()), std::string(old_key.begin(), old_key.end()));
  EXPECT_EQ(mode_of(data.key_file()), 0600u);
  // From now on the moved key seals and opens.
  auto after = seal_for_user(data.path, bytes("otra"));
  ASSERT_TRUE(after);
  EXPECT_EQ(unseal_for_user(data.path, before).value(), bytes("clave de reanudación"));
  EXPECT_EQ(unseal_for_user(data.path, *after).value(), bytes("otra"));
}

TEST(Sealing, AnOldKeyFileThatCannotMoveStaysWhereItIsAndStillOpens) {
  ASSERT_EQ(sodium_init() >= 0, true);
  DataFolder data;
  const auto old_key = write_old_key_file(data);
  // The private folder's place is taken by a file: nothing can be written there.
  const fs::path blocked = data.key_file().parent_path();
  fs::create_directories(blocked.parent_path());
  { std::ofstream(blocked) << "x"; }
  // The value opens only if the key is still read from its old place when the move fails.
  EXPECT_EQ(unseal_for_user(data.path, sealed_under(old_key, "k")).value(), bytes("k"));
  EXPECT_EQ(read_file(data.path / kSealingKeyFile), std::string(old_key.begin(), old_key.end()));
}

TEST(Sealing, ProcessesThatCreateTheKeyAtOnceAgreeOnOne) {
  // Each round has a new folder without a key, so the children race to create it five times over.
  for (int round = 0; round < 5; ++round) {
    DataFolder data;
    std::vector<pid_t> children;
    for (int i = 0; i < 4; ++i) {
      pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      // The child leaves through _exit, so it runs none of the destructors or exit handlers copied
      // from the parent, whose folder and test run must go on.
      if (pid == 0) {
        auto sealed = seal_for_user(data.path, bytes("k"));
        // The unnamed stream closes at the end of this statement. That matters because _exit would
        // not flush it.
        std::ofstream(data.root / ("sealed-" + std::to_string(i)), std::ios::binary)
            << std::string(sealed->begin(), sealed->end());
        ::_exit(sealed ? 0 : 1);
      }
      children.push_back(pid);
    }
    for (pid_t pid : children) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int i = 0; i < 4; ++i) {
      const std::string sealed = read_file(data.root / ("sealed-" + std::to_string(i)));
      // The parent opens all four values. Had a child sealed under a key that lost the race, its
      // value would fail here.
      auto plain = unseal_for_user(data.path, bytes(sealed));
      ASSERT_TRUE(plain) << "round " << round << " child " << i;
      EXPECT_EQ(*plain, bytes("k"));
    }
  }
}

// The keyring's item of the application, read the way any Secret Service client would.
std::optional<std::string> keyring_item(const std::string& identifier) {
  // The schema keeps only a pointer to this string, so it must live until the lookup is over.
  const std::string name = identifier + ".SealingKey";
  SecretSchema schema{};
  schema.name = name.c_str();
  schema.attributes[0] = {"application", SECRET_SCHEMA_ATTRIBUTE_STRING};
  // No error is asked for, so an absent item and a failed lookup both end as an empty optional.
  gchar* text = secret_password_lookup_sync(&schema, nullptr, nullptr, "application", identifier.c_str(), nullptr);
  if (text == nullptr) return std::nullopt;
  std::string value = text;
  secret_password_free(text);
  return value;
}

TEST(Sealing, ARunningSecretServiceKeepsTheKeyAndNoFileIsWritten) {
  if (!testing::in_fresh_process()) return;
  DataFolder data;
  // Declared after the data folder, so the daemons end before that folder goes.
  testing::KeyringSession session;
  ASSERT_TRUE(session.ready()) << "the keyring daemon did not come up on the private bus";
  auto sealed = seal_for_user(data.path, bytes("secreto"));
  ASSERT_TRUE(sealed) << sealed.error();
  EXPECT_FALSE(fs::exists(data.key_file()));
  EXPECT_TRUE(fs::is_empty(data.path));
  const auto item = keyring_item("com.example.prueba");
  ASSERT_TRUE(item);
  // A 32-byte key takes 44 Base64 characters. The buffer has room to spare so that a somewhat
  // longer key shows up as a wrong length.
  std::vector<std::uint8_t> key(48);
  std::size_t length = 0;
  ASSERT_EQ(sodium_base642bin(key.data(), key.size(), item->data(), item->size(), nullptr, &length, nullptr,
                              sodium_base64_VARIANT_ORIGINAL),
            0);
  EXPECT_EQ(length, 32u);

  auto again = seal_for_user(data.path, bytes("otro"));
  ASSERT_TRUE(again);
  EXPECT_EQ(keyring_item("com.example.prueba"), item);  // one key, kept once
  EXPECT_EQ(unseal_for_user(data.path, *sealed).value(), bytes("secreto"));
  EXPECT_EQ(unseal_for_user(data.path, *again).value(), bytes("otro"));
  EXPECT_FALSE(fs::exists(data.key_file()));
}

TEST(Sealing, ValuesSealedUnderEitherKeyOpenWhileBothExist) {
  if (!testing::in_fresh_process()) return;
  DataFolder data;
  // Must come before the session starts, while there is no keyring to hold the key and the key
  // file is used.
  const auto from_file = seal_for_user(data.path, bytes("archivo")).value();
  testing::KeyringSession session;
  ASSERT_TRUE(session.ready()) << "the keyring daemon did not come up on the private bus";
  const auto from_keyring = seal_for_user(data.path, bytes("llavero")).value();
  // Without an item in the keyring, both values might have been sealed under the key file and the
  // openings below would prove nothing.
  ASSERT_TRUE(keyring_item("com.example.prueba"));
  EXPECT_EQ(unseal_for_user(data.path, from_file).value(), bytes("archivo"));
  EXPECT_EQ(unseal_for_user(data.path, from_keyring).value(), bytes("llavero"));
}

// Runs job(i) for i below n, each on a thread of its own, all at once. False
// when they have not all ended within limit: they are then left running, so
// that a job that never returns fails the test instead of hanging it.
bool all_at_once(int n, const std::function<void(int)>& job, std::chrono::seconds limit) {
  // Shared with every thread, as each may outlive this call when it is detached; a counter on this
  // stack would be gone by then.
  auto left = std::make_shared<std::atomic<int>>(n);
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i) threads.emplace_back([left, job, i] {
    job(i);
    --*left;
  });
  const auto until = std::chrono::steady_clock::now() + limit;
  while (*left > 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const bool ended = *left == 0;
  // A std::thread destroyed while joinable ends the process, so each is joined or let go. Joining
  // is short here: the count reaches zero only after every job has returned.
  for (std::thread& t : threads) ended ? t.join() : t.detach();
  return ended;
}

// With a keyring that never answers, in either form: sealings that come at
// once share one bounded wait and then use the key file; the openings after
// it answer from the key file without asking again and leave no thread behind.
void a_keyring_that_never_answers(const DataFolder& data, const std::function<std::optional<int>()>& calls) {
  constexpr int kSealers = 16;
  constexpr int kOpeners = 32;
  // Each slot starts as a failure and is written by one thread only, so no lock is needed and a
  // job that stored nothing is noticed.
  std::vector<Result<std::vector<std::uint8_t>>> sealed(kSealers, fail("sin sellar"));
  ASSERT_TRUE(all_at_once(kSealers, [&](int i) { sealed[i] = seal_for_user(data.path, bytes("secreto")); },
                          std::chrono::seconds(15)))
      << "sealing kept waiting on the silent keyring";
  for (const auto& one : sealed) ASSERT_TRUE(one) << one.error();
  EXPECT_TRUE(fs::exists(data.key_file()));
  // One asking for all of them: its first call is still waiting.
  if (const std::optional<int> made = calls()) {
    EXPECT_EQ(*made, 1);
  }

  // Both baselines are taken after the sealings, so a thread still stuck in the first asking is
  // already counted and only what the openings add can exceed them.
  const std::optional<int> asked = calls();
  const std::size_t threads = thread_count();
  std::vector<Result<std::vector<std::uint8_t>>> opened(kOpeners, fail("sin abrir"));
  // With 16 values and 32 openers, openers 1 and 17 both open value 1, so every value is opened
  // twice.
  ASSERT_TRUE(all_at_once(kOpeners, [&](int i) { opened[i] = unseal_for_user(data.path, *sealed[i % kSealers]); },
                          std::chrono::seconds(15)))
      << "opening kept waiting on the silent keyring";
  for (const auto& one : opened) EXPECT_EQ(one.value(), bytes("secreto"));
  EXPECT_EQ(calls(), asked);
  // At most, not equal: the thread that waits on the keyring may end in the meantime.
  EXPECT_LE(thread_count(), threads);
}

TEST(Sealing, ASessionBusThatNeverAnswersCostsOneWaitAndTheKeyFileServes) {
  if (!testing::in_fresh_process()) return;
  DataFolder data;
  testing::SilentBus bus(data.root / "bus-mudo");
  ASSERT_TRUE(bus.listening());
  const testing::EnvironmentVariable address("DBUS_SESSION_BUS_ADDRESS", bus.address());
  // This bus offers no count of askings, so the empty optional skips the check for one asking; the
  // time limits, results and threads are still checked.
  a_keyring_that_never_answers(data, [] { return std::optional<int>(); });
  bus.close();
}

TEST(Sealing, ASecretServiceThatNeverRepliesCostsOneWaitAndTheKeyFileServes) {
  if (!testing::in_fresh_process()) return;
  DataFolder data;
  testing::SilentKeyringSession session;
  ASSERT_TRUE(session.ready()) << "the silent keyring did not come up on the private bus";
  // The count is read from the session anew at each call, so the routine can compare it before and
  // after the openings.
  a_keyring_that_never_answers(data, [&] { return std::optional<int>(session.calls()); });
}

}  // namespace
}  // namespace zunda::platform
