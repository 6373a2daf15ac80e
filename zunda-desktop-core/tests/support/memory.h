// A process's resident memory, read from /proc: the test's own, or a child's.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>

namespace zunda::testing {

// Resident bytes of the process now (VmRSS), 0 when the system does not say.
inline std::size_t resident_bytes(const std::string& process = "self") {
  std::ifstream status("/proc/" + process + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;  // given in kB
  }
  return 0;
}

}  // namespace zunda::testing
