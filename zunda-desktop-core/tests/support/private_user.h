// Every test of a program that includes this runs as a user of its own: the
// private data folder (where the sealing key file lives) is a fresh temporary
// folder, and no session bus answers, so no test reaches the keyring or the
// files of the person running the tests. A test may point both elsewhere.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "temp_dir.h"

namespace zunda::testing {

class PrivateUser : public ::testing::Environment {
 public:
  void SetUp() override {
    const TempDir& root = root_.emplace();
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root / "no-bus").string()).c_str(), 1);
  }
  void TearDown() override { root_.reset(); }

 private:
  std::optional<TempDir> root_;
};

inline const ::testing::Environment* const kPrivateUser = ::testing::AddGlobalTestEnvironment(new PrivateUser);

}  // namespace zunda::testing
