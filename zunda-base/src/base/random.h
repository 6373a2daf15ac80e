// The operating system's random source: session keys, identifiers, challenges
// and the nonces that seal secrets at rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zunda::platform {

// Fills out with random bytes. It cannot fail: without a random source the
// process has nothing safe left to do and ends.
void random_bytes(std::span<std::uint8_t> out);

}  // namespace zunda::platform
