// A user of its own for one test: HOME and the XDG folders point into a fresh
// temporary folder, and the environment is put back afterwards.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "environment.h"
#include "temp_dir.h"

namespace zunda::testing {

class TempHome {
 public:
  TempHome() : root_(dir_.path()) {
    set("HOME", root_.string());
    set("XDG_CONFIG_HOME", (root_ / "config").string());
    set("XDG_DATA_HOME", (root_ / "data").string());
    // No session bus answers unless a test brings its own: the keyring of the
    // person running the tests is never reached.
    set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (root_ / "no-bus").string());
  }
  // The last set is put back first, so a name set twice ends as it began.
  ~TempHome() {
    while (!saved_.empty()) saved_.pop_back();
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path downloads() const { return root_ / "Downloads"; }

  void set(const std::string& name, const std::string& value) {
    saved_.push_back(std::make_unique<EnvironmentVariable>(name, value));
  }

 private:
  TempDir dir_;  // removed after the environment is put back
  const std::filesystem::path& root_;
  std::vector<std::unique_ptr<EnvironmentVariable>> saved_;
};

}  // namespace zunda::testing
