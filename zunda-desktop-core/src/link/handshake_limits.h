// Bounds of the plain handshake line that opens every phone connection. A valid
// hello is a few hundred bytes; only the session that follows gets the full
// line budget, so a peer that has proven nothing cannot claim 16 MiB.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>

#include "base/result.h"
#include "link/line_reader.h"

namespace zunda {

inline constexpr std::size_t HELLO_LINE_LIMIT = std::size_t{64} * 1024;

// The first line of a connection, within HELLO_LINE_LIMIT (its LF counted).
inline Result<std::optional<std::string>> read_hello_line(LineReader& reader, const std::atomic<bool>& stop) {
  return read_line(reader, stop, HELLO_LINE_LIMIT);
}

}  // namespace zunda
