// A session bus of the test's own: a dbus-daemon started for the test and ended
// with it, so no test reaches the bus of the person running the tests.
#pragma once

#include <gio/gio.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "environment.h"

namespace zunda::testing {

class PrivateBus {
 public:
  PrivateBus() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
               ("--print-address=" + fd).c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) {
      address_.append(buf, static_cast<std::size_t>(n));
      if (address_.find('\n') != std::string::npos) break;
    }
    ::close(fds[0]);
    if (auto nl = address_.find('\n'); nl != std::string::npos) address_.resize(nl);
  }
  ~PrivateBus() { stop(); }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // Empty when no daemon could be started.
  const std::string& address() const { return address_; }

  // Ends the daemon now: every connection to it closes.
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

// A client connection to the bus at address, or null; the caller closes and
// unrefs it.
inline GDBusConnection* connect_to_bus(const std::string& address) {
  return g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
}

// A socket that takes connections and never says a word: a session bus that hangs.
class SilentBus {
 public:
  explicit SilentBus(const std::filesystem::path& path) : path_(path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::snprintf(where.sun_path, sizeof where.sun_path, "%s", path.c_str());
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || ::listen(fd_, 8) != 0) close();
  }
  ~SilentBus() { close(); }
  SilentBus(const SilentBus&) = delete;
  SilentBus& operator=(const SilentBus&) = delete;
  bool listening() const { return fd_ >= 0; }
  std::string address() const { return "unix:path=" + path_.string(); }
  // Whoever waited on it now finds the bus gone.
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

// A keyring that never answers: a connection to the bus at address that owns
// the Secret Service's name and lets every call made to it go unanswered,
// counting them. It needs no main loop: the calls are dropped as they arrive.
class SilentKeyring {
 public:
  explicit SilentKeyring(const std::string& address) : bus_(connect_to_bus(address)) {
    if (bus_ == nullptr) return;
    filter_ = g_dbus_connection_add_filter(bus_, drop_calls, this, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.secrets", 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000,
        nullptr, nullptr);
    if (reply == nullptr) return;
    guint32 code = 0;
    g_variant_get(reply, "(u)", &code);
    g_variant_unref(reply);
    owns_ = code == 1;
  }
  ~SilentKeyring() {
    if (bus_ == nullptr) return;
    g_dbus_connection_remove_filter(bus_, filter_);
    g_dbus_connection_close_sync(bus_, nullptr, nullptr);
    g_object_unref(bus_);
  }
  SilentKeyring(const SilentKeyring&) = delete;
  SilentKeyring& operator=(const SilentKeyring&) = delete;

  bool owns_name() const { return owns_; }
  // The calls it has left unanswered so far.
  int calls() const { return calls_.load(); }

 private:
  static GDBusMessage* drop_calls(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer self) {
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) return message;
    ++static_cast<SilentKeyring*>(self)->calls_;
    g_object_unref(message);
    return nullptr;
  }

  GDBusConnection* bus_;
  guint filter_ = 0;
  bool owns_ = false;
  std::atomic<int> calls_{0};
};

// A session of the test's own whose keyring never answers: a private bus on
// which a SilentKeyring owns the Secret Service's name. The process is pointed
// at that bus while the session lives. When it ends the bus goes first, so the
// calls still waiting fail at once and no keyring is started in its place.
class SilentKeyringSession {
 public:
  SilentKeyringSession() {
    if (bus_.address().empty()) return;
    keyring_.emplace(bus_.address());
    address_.emplace("DBUS_SESSION_BUS_ADDRESS", bus_.address());
    // The process's shared connection to the session bus would end the
    // process when that bus goes away; the test's bus goes away on purpose.
    shared_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (shared_ != nullptr) g_dbus_connection_set_exit_on_close(shared_, FALSE);
    ready_ = shared_ != nullptr && keyring_->owns_name();
  }
  ~SilentKeyringSession() {
    bus_.stop();
    keyring_.reset();
    if (shared_ != nullptr) g_object_unref(shared_);
    address_.reset();
  }
  SilentKeyringSession(const SilentKeyringSession&) = delete;
  SilentKeyringSession& operator=(const SilentKeyringSession&) = delete;

  // True when the silent keyring owns the name on the private bus.
  bool ready() const { return ready_; }
  // The calls made to the keyring so far, none of them answered.
  int calls() const { return keyring_ ? keyring_->calls() : 0; }

 private:
  PrivateBus bus_;
  std::optional<SilentKeyring> keyring_;
  GDBusConnection* shared_ = nullptr;
  std::optional<EnvironmentVariable> address_;
  bool ready_ = false;
};

}  // namespace zunda::testing
