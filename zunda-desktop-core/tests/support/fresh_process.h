// A test that needs a process of its own gets one: GLib keeps the first
// session bus, the keyring's connection and the first list of applications for
// the whole process, and the keyring's rest is the process's, so such a test
// would see what an earlier one left. The test binary runs itself again with
// a filter naming only that test, and the test passes when the child does,
// whether the binary runs whole, shuffled or one test at a time.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace zunda::testing {

inline constexpr const char* kFreshProcessVariable = "ZUNDA_FRESH_PROCESS_TEST";

// The running test's full name, "Suite.Name".
inline std::string current_test_name() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

// True in the process of the test's own, where the caller goes on with the
// test; false in the one that started it, once that child has ended (its
// failure is this test's failure), where the caller returns at once.
inline bool in_fresh_process() {
  const std::string name = current_test_name();
  const char* marked = std::getenv(kFreshProcessVariable);
  if (marked != nullptr && name == marked) return true;
  // Made before the fork: between fork and exec the child only execs.
  const std::string filter = "--gtest_filter=" + name;
  const std::string mark = std::string(kFreshProcessVariable) + "=" + name;
  std::vector<char*> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, kFreshProcessVariable, std::strlen(kFreshProcessVariable)) != 0) environment.push_back(*entry);
  }
  environment.push_back(const_cast<char*>(mark.c_str()));
  environment.push_back(nullptr);
  char* arguments[] = {const_cast<char*>("fresh-process"), const_cast<char*>(filter.c_str()),
                       const_cast<char*>("--gtest_color=no"), nullptr};
  const pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE() << "no process for " << name << ": " << std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    ::execve("/proc/self/exe", arguments, environment.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << name << " failed in its own process (wait status " << status << ")";
  return false;
}

}  // namespace zunda::testing
