// The application context, built once per test program as the program builds it.
#pragma once

#include "app/app_context.h"
#include "app/startup.h"

namespace zunda::testing {

inline const AppContext& test_context() {
  static const AppContext* ctx = new AppContext(build_context_on_thread().value());
  return *ctx;
}

}  // namespace zunda::testing
