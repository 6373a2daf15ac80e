// reveal_in_folder on a private session bus of the test's own, with a stand-in
// file manager that records what ShowItems received: the path arrives as one
// file URI, whatever quotes, blanks or option-like text it holds; an empty
// path opens the user's home. A file manager or a bus that never answers
// holds the command a few seconds at most.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/commands.h"
#include "fresh_process.h"
#include "session_bus.h"
#include "temp_home.h"

namespace zunda {
namespace {

constexpr const char* kIntrospection =
    "<node><interface name='org.freedesktop.FileManager1'>"
    "<method name='ShowItems'><arg type='as' name='uris' direction='in'/>"
    "<arg type='s' name='startup' direction='in'/></method></interface></node>";

// Owns org.freedesktop.FileManager1 on the bus and records each ShowItems call.
class StandInFileManager {
 public:
  enum class Replies { yes, never };
  explicit StandInFileManager(const std::string& address, Replies replies = Replies::yes) : replies_(replies) {
    thread_ = std::thread([this, address] { run(address); });
    std::unique_lock<std::mutex> lock(mutex_);
    ready_cv_.wait(lock, [&] { return ready_; });
  }
  ~StandInFileManager() {
    stop_ = true;
    thread_.join();
  }
  bool owns_name() const { return owns_; }
  std::vector<std::string> calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

 private:
  void run(const std::string& address) {
    GMainContext* ctx = g_main_context_new();
    g_main_context_push_thread_default(ctx);
    GDBusConnection* bus = testing::connect_to_bus(address);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    if (bus && node) {
      static const GDBusInterfaceVTable vtable = {
          [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* params,
             GDBusMethodInvocation* invocation, gpointer self) {
            auto* me = static_cast<StandInFileManager*>(self);
            GVariantIter* uris = nullptr;
            const gchar* startup = nullptr;
            g_variant_get(params, "(as&s)", &uris, &startup);
            std::string record;
            const gchar* uri = nullptr;
            while (g_variant_iter_next(uris, "&s", &uri)) record += std::string(uri) + "|";
            g_variant_iter_free(uris);
            record += std::string("startup=") + startup;
            {
              std::lock_guard<std::mutex> lock(me->mutex_);
              me->calls_.push_back(record);
            }
            if (me->replies_ == Replies::never) me->unanswered_.push_back(invocation);  // a file manager that hangs
            else g_dbus_method_invocation_return_value(invocation, nullptr);
          },
          nullptr, nullptr, {}};
      g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", node->interfaces[0], &vtable, this,
                                        nullptr, nullptr);
      GVariant* reply = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", "org.freedesktop.FileManager1", 4u), G_VARIANT_TYPE("(u)"),
          G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
      if (reply) {
        guint32 code = 0;
        g_variant_get(reply, "(u)", &code);
        owns_ = code == 1;
        g_variant_unref(reply);
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ready_ = true;
    }
    ready_cv_.notify_all();
    while (!stop_) g_main_context_iteration(ctx, FALSE), std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (GDBusMethodInvocation* invocation : unanswered_) g_object_unref(invocation);
    if (node) g_dbus_node_info_unref(node);
    if (bus) {
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    g_main_context_pop_thread_default(ctx);
    g_main_context_unref(ctx);
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable ready_cv_;
  bool ready_ = false;
  std::atomic<bool> stop_{false};
  bool owns_ = false;
  const Replies replies_;
  std::vector<std::string> calls_;
  std::vector<GDBusMethodInvocation*> unanswered_;
};

// The user's application for folders, replaced by one that writes down the
// folder it was given.
class FolderOpener {
 public:
  explicit FolderOpener(const std::filesystem::path& root) : opened_(root / "abierto.txt") {
    const auto recorder = root / "abrir-carpeta.sh";
    { std::ofstream(recorder) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened_.string() << "'\n"; }
    std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(root / "data" / "applications");
    {
      std::ofstream(root / "data" / "applications" / "zunda-prueba-carpetas.desktop")
          << "[Desktop Entry]\nType=Application\nName=Carpetas\nExec=" << recorder.string()
          << " %u\nMimeType=inode/directory;\nNoDisplay=true\n";
    }
    std::filesystem::create_directories(root / "config");
    { std::ofstream(root / "config" / "mimeapps.list") << "[Default Applications]\ninode/directory=zunda-prueba-carpetas.desktop\n"; }
  }

  // The folder it was asked to open, once it has been (empty after 10 s without).
  std::string opened() const {
    std::string folder;
    for (int i = 0; i < 1000 && folder.empty(); ++i) {
      std::ifstream in(opened_);
      std::getline(in, folder);
      if (folder.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return folder;
  }

 private:
  std::filesystem::path opened_;
};

// The command's answer, or nothing when it has not come within the time given:
// a command that never returns fails the test instead of hanging it.
std::optional<Status> reveal_within(const std::string& path, std::chrono::seconds limit) {
  auto answer = std::make_shared<std::promise<Status>>();
  std::future<Status> future = answer->get_future();
  std::thread([answer, path] { answer->set_value(commands::reveal_in_folder(path)); }).detach();
  if (future.wait_for(limit) != std::future_status::ready) return std::nullopt;
  return future.get();
}

TEST(RevealInFolder, SendsThePathAsOneFileUriToTheFileManager) {
  if (!testing::in_fresh_process()) return;
  testing::TempHome home;
  testing::PrivateBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "no dbus-daemon to start a private session bus";
  home.set("DBUS_SESSION_BUS_ADDRESS", bus.address());
  StandInFileManager manager(bus.address());
  ASSERT_TRUE(manager.owns_name());

  const std::string path = "/tmp/no existe/\"a\" /select,x --new-window;$(true)ñ.csv";
  auto r = commands::reveal_in_folder(path);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(manager.calls(),
            std::vector<std::string>{"file:///tmp/no%20existe/%22a%22%20/select,x%20--new-window%3B$(true)%C3%B1.csv|startup="});
}

// With no file manager on the bus, a path that does not exist opens the
// nearest folder that does, in the user's application for folders, and the
// answer is null.
TEST(RevealInFolder, APathThatIsGoneOpensTheNearestFolderWhenNoFileManagerAnswers) {
  if (!testing::in_fresh_process()) return;
  testing::TempHome home;
  testing::PrivateBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "no dbus-daemon to start a private session bus";
  home.set("DBUS_SESSION_BUS_ADDRESS", bus.address());
  const auto root = home.root();
  FolderOpener opener(root);
  std::filesystem::create_directories(root / "informes");

  auto r = commands::reveal_in_folder((root / "informes" / "2025" / "no-existe.csv").string());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(opener.opened(), (root / "informes").string());
}

// An empty path names no file to select: with a file manager on the bus or
// without one, the answer is null and the user's home opens. (One case per
// test, each in a process of its own: GLib keeps the first user's list of
// applications for the process.)
void expect_an_empty_path_to_open_the_home(bool with_manager) {
  testing::TempHome home;
  testing::PrivateBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "no dbus-daemon to start a private session bus";
  home.set("DBUS_SESSION_BUS_ADDRESS", bus.address());
  std::optional<StandInFileManager> manager;
  if (with_manager) manager.emplace(bus.address());
  FolderOpener opener(home.root());

  auto r = commands::reveal_in_folder("");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(opener.opened(), home.root().string());
  if (manager) {
    EXPECT_TRUE(manager->calls().empty());
  }
}

TEST(RevealInFolder, AnEmptyPathOpensTheHomeFolderBesideAFileManager) {
  if (!testing::in_fresh_process()) return;
  expect_an_empty_path_to_open_the_home(true);
}

TEST(RevealInFolder, AnEmptyPathOpensTheHomeFolderWithoutAFileManager) {
  if (!testing::in_fresh_process()) return;
  expect_an_empty_path_to_open_the_home(false);
}

// The commands queued behind a reveal wait on the file manager about 3 s at
// most; twice that is taken for never.
constexpr auto kLimit = std::chrono::seconds(6);

TEST(RevealInFolder, AFileManagerThatNeverAnswersIsGivenUpAndTheFolderOpened) {
  if (!testing::in_fresh_process()) return;
  testing::TempHome home;
  testing::PrivateBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "no dbus-daemon to start a private session bus";
  home.set("DBUS_SESSION_BUS_ADDRESS", bus.address());
  StandInFileManager manager(bus.address(), StandInFileManager::Replies::never);
  ASSERT_TRUE(manager.owns_name());
  FolderOpener opener(home.root());
  std::filesystem::create_directories(home.root() / "informes");

  auto r = reveal_within((home.root() / "informes" / "marzo.csv").string(), kLimit);
  ASSERT_TRUE(r.has_value()) << "the command did not answer";
  ASSERT_TRUE(*r) << r->error();
  EXPECT_EQ(manager.calls().size(), 1u);
  EXPECT_EQ(opener.opened(), (home.root() / "informes").string());
}

TEST(RevealInFolder, ABusThatNeverAnswersIsAnErrorInTimeAndTheFolderStillOpensAfterwards) {
  if (!testing::in_fresh_process()) return;
  testing::TempHome home;
  testing::SilentBus bus(home.root() / "bus-mudo");
  ASSERT_TRUE(bus.listening());
  home.set("DBUS_SESSION_BUS_ADDRESS", bus.address());
  FolderOpener opener(home.root());
  std::filesystem::create_directories(home.root() / "informes");

  auto r = reveal_within((home.root() / "informes" / "marzo.csv").string(), kLimit);
  ASSERT_TRUE(r.has_value()) << "the command did not answer";
  ASSERT_FALSE(*r);
  EXPECT_EQ(r->error(), "El gestor de archivos no respondió a tiempo; la carpeta puede abrirse en unos momentos.");
  // The asking goes on behind the answer: once the bus is gone, the folder opens.
  bus.close();
  EXPECT_EQ(opener.opened(), (home.root() / "informes").string());
}

}  // namespace
}  // namespace zunda
