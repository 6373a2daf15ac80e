#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "../support/temp_dir.h"
#include "platform/sealing.h"

namespace zunda::platform {
namespace {

using testing::TempDir;

std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Sealing, ASecretSealsAndOpensUnderTheUsersKey) {
  TempDir dir;
  const auto plain = bytes("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
  auto sealed = seal_for_user(dir.path(), plain);
  ASSERT_TRUE(sealed) << sealed.error();
  EXPECT_EQ(sealed->size(), plain.size() + 24 + 16);
  auto again = seal_for_user(dir.path(), plain);
  EXPECT_NE(*sealed, *again);  // a fresh nonce each time
  EXPECT_EQ(unseal_for_user(dir.path(), *sealed).value(), plain);
  EXPECT_EQ(unseal_for_user(dir.path(), *again).value(), plain);

  struct stat info {};
  ASSERT_EQ(::stat((dir.path() / kSealingKeyFile).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 32);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Sealing, ATamperedOrForeignValueDoesNotOpen) {
  TempDir dir, other;
  auto sealed = seal_for_user(dir.path(), bytes("secreto")).value();
  ASSERT_TRUE(seal_for_user(other.path(), bytes("x")));
  EXPECT_FALSE(unseal_for_user(other.path(), sealed));
  auto tampered = sealed;
  tampered.back() ^= 1;
  EXPECT_FALSE(unseal_for_user(dir.path(), tampered));
  EXPECT_FALSE(unseal_for_user(dir.path(), std::vector<std::uint8_t>(39, 0)));
  EXPECT_FALSE(unseal_for_user(dir.path(), {}));
}

TEST(Sealing, OpeningNeverCreatesTheKeyAndADamagedKeyIsRefused) {
  TempDir dir;
  EXPECT_FALSE(unseal_for_user(dir.path(), std::vector<std::uint8_t>(60, 1)));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / kSealingKeyFile));

  { std::ofstream(dir.path() / kSealingKeyFile) << "short"; }
  auto sealed = seal_for_user(dir.path(), bytes("x"));
  ASSERT_FALSE(sealed);
  EXPECT_EQ(sealed.error(), "la clave local de sellado está dañada");
  EXPECT_EQ(read_file(dir.path() / kSealingKeyFile), "short");  // never overwritten

  TempDir none;
  auto missing = seal_for_user(none.path() / "no-existe", bytes("x"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory");
}

TEST(Sealing, ProcessesThatCreateTheKeyAtOnceAgreeOnOne) {
  for (int round = 0; round < 5; ++round) {
    TempDir dir;
    std::vector<pid_t> children;
    for (int i = 0; i < 4; ++i) {
      pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        auto sealed = seal_for_user(dir.path(), bytes("k"));
        std::ofstream(dir.path() / ("sealed-" + std::to_string(i)), std::ios::binary)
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
      const std::string sealed = read_file(dir.path() / ("sealed-" + std::to_string(i)));
      auto plain = unseal_for_user(dir.path(), bytes(sealed));
      ASSERT_TRUE(plain) << "round " << round << " child " << i;
      EXPECT_EQ(*plain, bytes("k"));
    }
  }
}

}  // namespace
}  // namespace zunda::platform
