// save_download against a real Downloads folder of a temporary user, its refusal of bad
// Base64 and name rules, the folder holding nothing but whole saved files, and the
// private-address filter of list_lan_interfaces.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app_context.h"
#include "app/app_state.h"
#include "app/commands.h"
#include "app/file_names.h"
#include "app/startup.h"
#include "app/platform.h"
#include "temp_home.h"
#include "test_context.h"

namespace zunda {
namespace {

namespace fs = std::filesystem;

// Runs save_download inside a temporary home and then looks at the disk as well as at the answer,
// since a right name with a stray or overwritten file beside it is still a failure. The fixture's
// save() folds success and error into one string, so a table can hold either. Further down,
// UnnamedFile is driven directly, to separate writing the bytes from claiming a name. The LAN
// address filter is tried on a fixed list first, then on interfaces made in a forked child.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The parent folders come first because an ofstream does not create them and would fail here
// without a word. The stream is a temporary, destroyed at the end of its statement, so the text is
// flushed and closed before the caller goes on.
void write_file(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Every name in the folder, hidden ones included.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// gtest builds a new fixture for each TEST_F, so no saved file or state carries over from one test
// to the next; within a test, successive saves share the same folder.
class SaveDownload : public ::testing::Test {
 protected:
  static const AppContext& context() { return testing::test_context(); }
  // The saved file's name, or "error: " and the text.
  std::string save(std::string_view name, std::string_view b64) {
    AppHandle app{state, sync, context()};
    auto r = commands::save_download(name, b64, app);
    if (!r) return "error: " + r.error();
    // The folder is checked here once for each successful save, so the tests need compare only the
    // file name.
    EXPECT_EQ(fs::path(*r).parent_path(), home.downloads());
    return fs::path(*r).filename().string();
  }

  testing::TempHome home;
  AppState state;
  SyncState sync;
};

TEST_F(SaveDownload, CleansTheNameAndNumbersTakenNames) {
  struct Case { const char* name; const char* written; };
  // The rows run in order in one folder, so their order matters: the fourth x.csv finds x.csv, x
  // (1).csv and x (2).csv taken and becomes x (3).csv. The number goes before the last dot. In the
  // last row seven punctuation marks and three control characters give ten underscores, the two
  // bytes of U+0085 counting as one character.
  const Case cases[] = {
      {"a/b:c.txt", "a_b_c.txt"},
      {"x.csv", "x.csv"}, {"x.csv", "x (1).csv"}, {"x.csv", "x (2).csv"}, {"x.csv", "x (3).csv"},
      {"archivo", "archivo"}, {"archivo", "archivo (1)"},
      {"acta.2026.csv", "acta.2026.csv"}, {"acta.2026.csv", "acta.2026 (1).csv"},
      {"Informe: marzo.xlsx", "Informe_ marzo.xlsx"},
      {"", " (1)"},  // the folder itself is taken
      {".csv", ".csv"}, {".csv", " (1).csv"},
      {"fin.", "fin."}, {"fin.", "fin (1)."},
      {"..", ". (1)."},
      {"\\*?\"<>|\x01\x7f\xc2\x85ñ€.txt", "__________ñ€.txt"},
  };
  std::set<std::string> written;
  for (const auto& c : cases) {
    EXPECT_EQ(save(c.name, "aGk="), c.written) << c.name;
    written.insert(c.written);
  }
  EXPECT_EQ(read_file(home.downloads() / "a_b_c.txt"), "hi");
  EXPECT_EQ(names_in(home.downloads()), written);  // no temporary left behind
}

TEST_F(SaveDownload, NeverWritesThroughAnythingAlreadyThere) {
  // A file, a folder and a link to nothing hold the first three candidates, and the save has to
  // step over them all. A check that follows links, as fs::exists does, would take the third name
  // for free.
  write_file(home.downloads() / "x.csv", "original");
  fs::create_directory(home.downloads() / "x (1).csv");
  // A dangling link: following it would create a file elsewhere.
  const fs::path target = home.root() / "elsewhere.txt";
  fs::create_symlink(target, home.downloads() / "x (2).csv");
  EXPECT_EQ(save("x.csv", "bmV3"), "x (3).csv");
  EXPECT_EQ(read_file(home.downloads() / "x.csv"), "original");
  EXPECT_TRUE(fs::is_directory(home.downloads() / "x (1).csv"));
  EXPECT_TRUE(fs::is_symlink(home.downloads() / "x (2).csv"));
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(read_file(home.downloads() / "x (3).csv"), "new");
}

TEST_F(SaveDownload, CreatesTheFolderAndWritesEmptyFiles) {
  // The save has to make the folder itself. Empty Base64 text is valid input of zero bytes, not a
  // missing argument.
  ASSERT_FALSE(fs::exists(home.downloads()));
  EXPECT_EQ(save("vacío.bin", ""), "vacío.bin");
  EXPECT_TRUE(fs::is_regular_file(home.downloads() / "vacío.bin"));
  EXPECT_EQ(fs::file_size(home.downloads() / "vacío.bin"), 0u);
}

TEST_F(SaveDownload, FollowsTheUserDownloadFolderSetting) {
  // save() is not used here because it expects the file in home.downloads(); the whole path is
  // compared instead, with $HOME in the setting resolved to home.root().
  write_file(home.root() / "config" / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Descargas\"\n");
  AppHandle app{state, sync, context()};
  auto r = commands::save_download("a.txt", "YQ==", app);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (home.root() / "Descargas" / "a.txt").string());
}

TEST_F(SaveDownload, RefusesBadBase64AndWritesNothing) {
  struct Case { const char* b64; const char* error; };
  // Symbols are reported by their decimal byte value and offsets count from zero: the newline in
  // the seventh row is 10 at offset 2. QR== has the right shape, but R is 17, binary 010001, and a
  // single byte uses only its top two bits, so the four left over are not zero. In QUJ= the last
  // two bits of J, 001001, are left over in the same way.
  const Case cases[] = {
      {"QQ", "Invalid padding"},
      {"QUI", "Invalid padding"},
      {"QQ=", "Invalid padding"},
      {"QQ===", "Invalid padding"},
      {"QUJD=", "Invalid padding"},
      {"QQ==QQ==", "Invalid padding"},
      {"aG\nk=", "Invalid symbol 10, offset 2."},
      {"aGk= ", "Invalid symbol 32, offset 4."},
      {"aG-k", "Invalid symbol 45, offset 2."},
      {"QUJDR", "Invalid input length: 5"},
      {"QUJDR===", "Invalid input length: 5"},
      {"QR==", "Invalid last symbol 82, offset 1."},
      {"QUJ=", "Invalid last symbol 74, offset 2."},
  };
  for (const auto& c : cases) EXPECT_EQ(save("f.txt", c.b64), std::string("error: ") + c.error) << c.b64;
  // Not even the folder may appear, so a refusal has to come before it is created.
  EXPECT_FALSE(fs::exists(home.downloads()));
}

TEST_F(SaveDownload, AnswersUnknownPathWithoutAHome) {
  // HOME is made empty rather than removed, and that has to count as having no home.
  home.set("HOME", "");
  EXPECT_EQ(save("a.txt", "YQ=="), "error: unknown path");
}

TEST_F(SaveDownload, PassesOnTheSystemTextWhenTheFolderIsRefused) {
  if (::geteuid() == 0) {
    // Root may write anywhere: a file standing where the folder should be refuses it.
    write_file(home.downloads(), "not a folder");
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // system's wording open.
    EXPECT_EQ(save("a.txt", "YQ==").rfind("error: ", 0), 0u);
    return;
  }
  fs::create_directory(home.downloads());
  // Without write permission the folder can still be found and listed, but no entry can be made in
  // it.
  fs::permissions(home.downloads(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(save("a.txt", "YQ=="), "error: Permission denied");
  fs::permissions(home.downloads(), fs::perms::owner_all);
}

TEST_F(SaveDownload, AFailedSaveLeavesNothingInTheFolder) {
  // In a child, with files limited to 10 bytes, so the write fails part-way.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default kills the process. With the signal
    // ignored, write fails with EFBIG instead and the save can report it.
    std::signal(SIGXFSZ, SIG_IGN);
    // The 200 characters decode to 150 bytes, well over the limit of 10. The limit applies to the
    // whole process, so it is set in the child and ends with it.
    rlimit limit{10, 10};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(save("grande.bin", std::string(200, 'e')) == "error: File too large" ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child's verdict comes back only as its exit status, 0 when the error text matched; an
  // expectation that fails inside the child is not counted in this process.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // names_in throws if the folder is missing, so this also shows that the failed save got as far
  // as creating it.
  EXPECT_EQ(names_in(home.downloads()), std::set<std::string>{});

  // Written whole, then refused its name.
  EXPECT_EQ(save(std::string(300, 'n') + ".txt", "YQ=="), "error: File name too long");
  // The name above has 304 bytes, more than the 255 that Linux file systems commonly allow. The
  // bytes already written must go away with the refused name.
  EXPECT_EQ(names_in(home.downloads()), std::set<std::string>{});
}

TEST_F(SaveDownload, SavesAtTheSameTimeGetNamesOfTheirOwn) {
  constexpr int kSaves = 8;
  // Save number i carries the digit i as its content, which ties each answer to the thread that
  // wrote it.
  const char* contents[kSaves] = {"MA==", "MQ==", "Mg==", "Mw==", "NA==", "NQ==", "Ng==", "Nw=="};
  std::string answers[kSaves];
  std::vector<std::thread> threads;
  for (int i = 0; i < kSaves; ++i) {
    // i is captured by value because the loop goes on changing it while the threads run. Each
    // thread writes only its own element of answers, and they are read after the joins, so no lock
    // is needed.
    threads.emplace_back([&, i] {
      AppHandle app{state, sync, context()};
      auto r = commands::save_download("x.csv", contents[i], app);
      answers[i] = r ? *r : "error: " + r.error();
    });
  }
  for (auto& t : threads) t.join();
  std::set<std::string> expected = {"x.csv"};
  for (int i = 1; i < kSaves; ++i) expected.insert("x (" + std::to_string(i) + ").csv");
  EXPECT_EQ(names_in(home.downloads()), expected);
  // Which save gets which number depends on scheduling, so the names are checked as a set and the
  // contents through the path each save answered.
  for (int i = 0; i < kSaves; ++i) EXPECT_EQ(read_file(answers[i]), std::to_string(i)) << answers[i];
}

TEST(UnnamedFile, NeverTakesANameThatTurnedUpAfterTheWrite) {
  testing::TempHome home;
  const fs::path folder = home.downloads();
  fs::create_directory(folder);
  // The bytes are written while the folder is still empty, and the file and the link arrive
  // afterwards. This puts in a fixed order what would otherwise be a race between two programs.
  auto file = platform::UnnamedFile::write(folder, "new");
  ASSERT_TRUE(file) << file.error();
  write_file(folder / "x.csv", "original");
  fs::create_symlink(home.root() / "elsewhere.txt", folder / "x (1).csv");
  struct Case { const char* name; platform::Naming naming; };
  const Case cases[] = {
      {"x.csv", platform::Naming::taken}, {"x (1).csv", platform::Naming::taken}, {"x (2).csv", platform::Naming::named}};
  for (const auto& c : cases) {
    // The same object is asked again after each refusal, so a taken name must leave the written
    // bytes ready for the next candidate. Naming::taken is an ordinary answer, not an error, which
    // is why the result itself has to be ok each time.
    auto named = file->name_as(c.name);
    ASSERT_TRUE(named) << named.error();
    EXPECT_EQ(*named, c.naming) << c.name;
  }
  EXPECT_EQ(read_file(folder / "x.csv"), "original");
  EXPECT_FALSE(fs::exists(home.root() / "elsewhere.txt"));
  EXPECT_EQ(read_file(folder / "x (2).csv"), "new");
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"x.csv", "x (1).csv", "x (2).csv"}));
}

// The result is a temporary that is destroyed before the folder is listed, and names_in counts
// hidden entries too, so a leftover under any name would show.
TEST(UnnamedFile, GoesAwayWhenNeverNamed) {
  testing::TempHome home;
  { ASSERT_TRUE(platform::UnnamedFile::write(home.root(), "abandonado")); }
  EXPECT_EQ(names_in(home.root()), std::set<std::string>{});
}

TEST(FileNames, FillsTheTemplate) {
  EXPECT_EQ(candidate_name(split_file_name("a.b.c"), 12), "a.b (12).c");
  // An empty name stays empty, which is why saving "" gives " (1)" in the table further up.
  EXPECT_EQ(sanitize_file_name(""), "");
}

TEST(LanInterfaces, KeepsOnlyPrivateIpv4InOrder) {
  const std::vector<platform::Ipv4Address> all = {
      {"lo", {127, 0, 0, 1}},       {"wlan0", {192, 168, 1, 20}}, {"eth0", {8, 8, 8, 8}},
      {"eth0", {10, 0, 0, 5}},      {"eth0", {10, 255, 0, 1}},    {"ll", {169, 254, 3, 4}},
      {"a", {172, 15, 0, 1}},       {"b", {172, 16, 0, 1}},       {"c", {172, 31, 255, 254}},
      {"d", {172, 32, 0, 1}},       {"e", {192, 169, 0, 1}},      {"f", {11, 0, 0, 1}},
      {"wlan0", {192, 168, 1, 20}},
  };
  EXPECT_EQ(to_json(commands::private_lan_interfaces(all)),
            R"([{"name":"wlan0","host":"192.168.1.20","kind":"ipv4-private"},)"
            R"({"name":"eth0","host":"10.0.0.5","kind":"ipv4-private"},)"
            R"({"name":"eth0","host":"10.255.0.1","kind":"ipv4-private"},)"
            R"({"name":"b","host":"172.16.0.1","kind":"ipv4-private"},)"
            R"({"name":"c","host":"172.31.255.254","kind":"ipv4-private"},)"
            R"({"name":"wlan0","host":"192.168.1.20","kind":"ipv4-private"}])");
}

// The real getifaddrs path, in a network namespace of the test's own with dummy
// interfaces, so the answer does not depend on this machine's network.
TEST(LanInterfaces, ListsTheAddressesOfAPrivateNetworkNamespace) {
  // The child shares no memory with the test, so the pipe carries its text and the exit code says
  // what the text is: 0 for an answer to compare, 2 for a reason to skip.
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe_fds[0]);
    // report ends the child, so the code after a failed step is not reached.
    auto report = [&](const std::string& text, int code) {
      (void)!::write(pipe_fds[1], text.data(), text.size());
      ::_exit(code);
    };
    // A network namespace alone needs privileges; the second try adds a user namespace, which
    // grants them where the kernel lets ordinary users create one.
    if (::unshare(CLONE_NEWNET) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
      report(std::string("no network namespace: ") + std::strerror(errno), 2);
    // A dummy interface where the kernel has the module, else a bridge, which
    // takes addresses just the same.
    const char* setup =
        "add() { ip link add \"$1\" type dummy 2>/dev/null || ip link add \"$1\" type bridge; } && "
        "ip link set lo up && "
        "add zpriv && ip addr add 192.168.1.20/24 dev zpriv && ip link set zpriv up && "
        "add zpub && ip addr add 8.8.8.8/32 dev zpub && ip addr add 169.254.3.4/16 dev zpub && ip link set zpub up && "
        "add ztwo && ip addr add 10.0.0.5/8 dev ztwo && ip addr add 10.1.2.3/8 dev ztwo && ip link set ztwo up";
    // The shell inherits the child's new namespace, so the interfaces appear where the call below
    // looks for them and not on the machine's own network.
    if (std::system(("{ " + std::string(setup) + "; } 2>/dev/null").c_str()) != 0)
      report("no interfaces could be added to it (ip link add ... type dummy or bridge failed)", 2);
    auto lans = commands::list_lan_interfaces();
    report(lans ? to_json(*lans) : "error: " + lans.error(), 0);
  }
  ::close(pipe_fds[1]);
  std::string out;
  char buf[4096];
  // read reports the end only once all write ends are closed, hence the close before it. Draining
  // the pipe before waitpid also keeps the child from blocking on a full one.
  for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << out;
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "this machine allows no private network for the test: " << out;
  // Both zpub addresses are missing, and the two of ztwo give an entry each.
  EXPECT_EQ(out,
            R"([{"name":"zpriv","host":"192.168.1.20","kind":"ipv4-private"},)"
            R"({"name":"ztwo","host":"10.0.0.5","kind":"ipv4-private"},)"
            R"({"name":"ztwo","host":"10.1.2.3","kind":"ipv4-private"}])");
}

}  // namespace
}  // namespace zunda
