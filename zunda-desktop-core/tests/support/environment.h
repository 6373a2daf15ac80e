// One environment variable set or cleared for as long as its owner lives, and
// put back as it was (set to its old value, or cleared) when the owner drops.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace zunda::testing {

class EnvironmentVariable {
 public:
  // A null value clears the variable.
  EnvironmentVariable(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* old = ::getenv(name_.c_str())) old_ = old;
    put(value);
  }
  EnvironmentVariable(std::string name, const std::string& value) : EnvironmentVariable(std::move(name), value.c_str()) {}
  ~EnvironmentVariable() { put(old_ ? old_->c_str() : nullptr); }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

  // Sets (or, with null, clears) it again; the drop still puts back the first value.
  void put(const char* value) const {
    if (value != nullptr) ::setenv(name_.c_str(), value, 1);
    else ::unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace zunda::testing
