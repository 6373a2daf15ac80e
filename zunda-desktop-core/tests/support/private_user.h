// Every test of a program that includes this runs as a user of its own: the
// private data folder (where the sealing key file lives) is a fresh temporary
// folder, and no session bus answers, so no test reaches the keyring or the
// files of the person running the tests. A test may point both elsewhere.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace zunda::testing {

class PrivateUser : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zunda-user-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern;
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root_ / "no-bus").string()).c_str(), 1);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }

 private:
  std::filesystem::path root_;
};

inline const ::testing::Environment* const kPrivateUser = ::testing::AddGlobalTestEnvironment(new PrivateUser);

}  // namespace zunda::testing
