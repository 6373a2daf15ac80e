// A test that needs a process of its own gets one: GLib keeps the first
// session bus, the keyring's connection and the first list of applications for
// the whole process, and the keyring's rest is the process's, so such a test
// would see what an earlier one left. The test binary runs itself again with
// a filter naming only that test, and the test passes when the child does,
// whether the binary runs whole, shuffled or one test at a time. Tests that
// compare two set-ups run them in processes side by side.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace zunda::testing {

// The marks a fresh process is given, each starting with the prefix.
inline constexpr const char* kFreshProcessPrefix = "ZUNDA_FRESH_PROCESS_";
inline constexpr const char* kFreshProcessVariable = "ZUNDA_FRESH_PROCESS_TEST";
inline constexpr const char* kFreshProcessRoleVariable = "ZUNDA_FRESH_PROCESS_ROLE";

// The running test's full name, "Suite.Name".
inline std::string current_test_name() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

// Starts the running test again in a process of its own, in the given role.
// The child's pid, or -1 with the failure added.
inline pid_t start_fresh_process(const std::string& name, const std::string& role) {
  // Made before the fork: between fork and exec the child only execs.
  const std::string filter = "--gtest_filter=" + name;
  const std::string mark = std::string(kFreshProcessVariable) + "=" + name;
  const std::string role_mark = std::string(kFreshProcessRoleVariable) + "=" + role;
  std::vector<char*> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, kFreshProcessPrefix, std::strlen(kFreshProcessPrefix)) != 0) environment.push_back(*entry);
  }
  environment.push_back(const_cast<char*>(mark.c_str()));
  environment.push_back(const_cast<char*>(role_mark.c_str()));
  environment.push_back(nullptr);
  char* arguments[] = {const_cast<char*>("fresh-process"), const_cast<char*>(filter.c_str()),
                       const_cast<char*>("--gtest_color=no"), nullptr};
  const pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE() << "no process for " << name << ": " << std::strerror(errno);
    return -1;
  }
  if (pid == 0) {
    ::execve("/proc/self/exe", arguments, environment.data());
    ::_exit(127);
  }
  return pid;
}

// Waits for a child of start_fresh_process; its failure is the test's.
inline void await_fresh_process(pid_t pid, const std::string& name, const std::string& role) {
  if (pid < 0) return;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << name << (role.empty() ? "" : " (" + role + ")") << " failed in its own process (wait status " << status
      << ")";
}

// The test run once in a process of its own per role, all at the same time,
// so that whatever else the machine does meanwhile falls on each alike. In
// each of those processes: its role, and the caller goes on with the test. In
// the one that started them: nothing, once all have ended (a failure in any
// is this test's failure).
inline std::optional<std::string> in_fresh_processes_side_by_side(const std::vector<std::string>& roles) {
  const std::string name = current_test_name();
  const char* marked = std::getenv(kFreshProcessVariable);
  if (marked != nullptr && name == marked) {
    const char* role = std::getenv(kFreshProcessRoleVariable);
    return std::string(role != nullptr ? role : "");
  }
  std::vector<pid_t> children;
  for (const std::string& role : roles) children.push_back(start_fresh_process(name, role));
  for (std::size_t i = 0; i < roles.size(); ++i) await_fresh_process(children[i], name, roles[i]);
  return std::nullopt;
}

// True in the process of the test's own, where the caller goes on with the
// test; false in the one that started it, once that child has ended (its
// failure is this test's failure), where the caller returns at once.
inline bool in_fresh_process() { return in_fresh_processes_side_by_side({""}).has_value(); }

}  // namespace zunda::testing
