// libsodium must be initialised once before its random source or ciphers are used.
#pragma once

namespace zunda::platform {

// Initialises libsodium; ends the process when it cannot (no random source).
void ensure_sodium();

}  // namespace zunda::platform
