// Bounds of the plain handshake line that opens every phone connection. A valid
// hello is a few hundred bytes and follows the connect at once; only the session
// that follows gets the full line budget and no time limit, so a peer that has
// proven nothing can claim neither 16 MiB nor a thread for long.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "base/result.h"
#include "link/line_reader.h"

namespace zunda {

inline constexpr std::size_t HELLO_LINE_LIMIT = std::size_t{64} * 1024;
// How long after the connect the whole hello line may take, on either listener.
inline constexpr std::chrono::seconds HELLO_DEADLINE{10};

// The first line of a connection, within HELLO_LINE_LIMIT (its LF counted) and,
// when one is given, by its deadline.
inline Result<std::optional<std::string>> read_hello_line(LineReader& reader, const std::atomic<bool>& stop,
                                                          std::optional<LineDeadline> deadline = std::nullopt) {
  return read_line(reader, stop, HELLO_LINE_LIMIT, deadline);
}

}  // namespace zunda
