// A login session of the test's own: a private session bus (dbus-daemon) with
// a keyring daemon on it whose login keyring is unlocked with a test password.
// The test process is pointed at that bus while the session lives; both
// daemons are ended with it.
#pragma once

#include <gio/gio.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "../support/environment.h"
#include "../support/session_bus.h"
#include "../support/temp_dir.h"

namespace zunda::testing {

class KeyringSession {
 public:
  KeyringSession() : root_(dir_.path()) {
    std::filesystem::create_directories(root_ / "run");
    std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
    if (bus_.address().empty()) return;
    if (!start_keyring()) return;
    address_.emplace("DBUS_SESSION_BUS_ADDRESS", bus_.address());
    ready_ = wait_for_service();
  }
  ~KeyringSession() {
    address_.reset();
    if (keyring_ > 0) {
      ::kill(keyring_, SIGTERM);
      ::waitpid(keyring_, nullptr, 0);
    }
  }
  KeyringSession(const KeyringSession&) = delete;
  KeyringSession& operator=(const KeyringSession&) = delete;

  // True when the keyring answers on the private bus.
  bool ready() const { return ready_; }

 private:
  // The daemon reads the login password from its standard input.
  bool start_keyring() {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    keyring_ = ::fork();
    if (keyring_ == 0) {
      ::close(fds[1]);
      ::dup2(fds[0], 0);
      ::close(fds[0]);
      ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().c_str(), 1);
      ::setenv("HOME", root_.c_str(), 1);
      ::setenv("XDG_DATA_HOME", (root_ / "keyrings").c_str(), 1);
      ::setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
      ::execlp("gnome-keyring-daemon", "gnome-keyring-daemon", "--unlock", "--foreground", "--components=secrets",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[0]);
    const std::string password = "contraseña de prueba";
    const bool sent = ::write(fds[1], password.data(), password.size()) == static_cast<ssize_t>(password.size());
    ::close(fds[1]);
    return sent;
  }

  bool wait_for_service() {
    GDBusConnection* bus = connect_to_bus(bus_.address());
    if (bus == nullptr) return false;
    bool owned = false;
    for (int i = 0; i < 200 && !owned; ++i) {
      GVariant* reply = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
          g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000,
          nullptr, nullptr);
      if (reply != nullptr) {
        gboolean has = FALSE;
        g_variant_get(reply, "(b)", &has);
        g_variant_unref(reply);
        owned = has;
      }
      if (!owned) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return owned;
  }

  TempDir dir_;
  const std::filesystem::path& root_;
  PrivateBus bus_;  // ended after the keyring, which the destructor ends first
  std::optional<EnvironmentVariable> address_;
  pid_t keyring_ = -1;
  bool ready_ = false;
};

}  // namespace zunda::testing
