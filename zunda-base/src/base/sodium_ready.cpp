#include "base/sodium_ready.h"

#include <sodium.h>

#include <cstdlib>

namespace zunda::platform {

void ensure_sodium() {
  // sodium_init is itself safe to call from several threads and more than once.
  if (sodium_init() < 0) std::abort();
}

}  // namespace zunda::platform
