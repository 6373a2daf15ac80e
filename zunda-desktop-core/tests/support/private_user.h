// Every test of a program that includes this runs as a user of its own: the
// private data folder (where the sealing key file lives) is a fresh temporary
// folder for each test, and no session bus answers, so no test reaches the
// keyring or the files of the person running the tests, nor a key file an
// earlier test of the same run left. A test may point both elsewhere.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "temp_dir.h"

namespace zunda::testing {

class PrivateUser : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    const TempDir& root = root_.emplace();
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root / "no-bus").string()).c_str(), 1);
  }
  void OnTestEnd(const ::testing::TestInfo&) override { root_.reset(); }

 private:
  std::optional<TempDir> root_;
};

inline const bool kPrivateUser = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new PrivateUser);
  return true;
}();

}  // namespace zunda::testing
