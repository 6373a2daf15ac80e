// libsodium must be started once before its random source or ciphers are used.
// The program's start-up asks start_sodium() and stops with its text; library
// code calls ensure_sodium(), which ends the process when libsodium cannot start.
#pragma once

#include "base/result.h"

namespace zunda {

// Starts libsodium; fails with "no se pudo iniciar la fuente aleatoria".
Status start_sodium();

// Starts libsodium; ends the process when it cannot (no random source).
void ensure_sodium();

}  // namespace zunda
