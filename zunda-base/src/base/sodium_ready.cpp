#include "base/sodium_ready.h"

#include <sodium.h>

#include <cstdlib>

namespace zunda {

// sodium_init is itself safe to call from several threads and more than once.
Status start_sodium() {
  if (sodium_init() < 0) return fail("no se pudo iniciar la fuente aleatoria");
  return ok_status();
}

void ensure_sodium() {
  if (!start_sodium()) std::abort();
}

}  // namespace zunda
