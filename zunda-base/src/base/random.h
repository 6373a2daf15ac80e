// The random source: session keys, identifiers, challenges, the window's invoke
// key and the nonces that seal secrets at rest all draw from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zunda {

// Fills out with random bytes from the operating system's source. It cannot
// fail: without a random source the process has nothing safe left to do and ends.
void random_bytes(std::span<std::uint8_t> out);

// That many random bytes as lowercase hex (twice as many characters): names of
// temporary files, the window's invoke key.
std::string random_hex(std::size_t bytes);

}  // namespace zunda
