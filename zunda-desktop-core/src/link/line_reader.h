// Lines of the phone link: one JSON value in UTF-8 ended by a LF, at most 16 MiB
// with its LF. Each connection has one buffered reader, made before the
// handshake line and handed on to the session, so bytes that arrive behind a
// line stay for the next one; sending goes through a second handle, unbuffered.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/socket.h"

namespace zunda {

inline constexpr std::size_t MAX_LINE_BYTES = std::size_t{1} << 24;
inline constexpr std::size_t LINE_READER_BUFFER = 8192;
// Only so that a waiting read looks at the stop flag again; no idle limit.
inline constexpr std::chrono::seconds HANDSHAKE_READ_TIMEOUT{30};

// A line that must be whole by a point in time, whatever the peer sends:
// once it has passed, the read fails with late_text, or, with ends_stream,
// ends as the stream's end does (an incomplete line is dropped).
struct LineDeadline {
  std::chrono::steady_clock::time_point at;
  std::string_view late_text = {};
  bool ends_stream = false;
};

class LineReader {
 public:
  // read_timeout: the receive time-out the owner set on the stream.
  explicit LineReader(platform::Stream stream, std::chrono::milliseconds read_timeout = HANDSHAKE_READ_TIMEOUT)
      : stream_(std::move(stream)), buffer_(new char[LINE_READER_BUFFER]), read_timeout_(read_timeout) {}
  LineReader(LineReader&&) noexcept = default;
  LineReader& operator=(LineReader&&) noexcept = default;

  platform::Stream& stream() { return stream_; }
  // Bytes already received that no read has taken yet.
  bool holds_bytes() const { return start_ < end_; }

 private:
  friend Result<std::optional<std::string>> read_line(LineReader& reader, const std::atomic<bool>& stop,
                                                      std::size_t budget, std::optional<LineDeadline> deadline);
  platform::Stream stream_;
  std::unique_ptr<char[]> buffer_;
  std::size_t start_ = 0, end_ = 0;  // the bytes held: buffer_[start_, end_)
  std::chrono::milliseconds read_timeout_;
};

// One trimmed line (possibly empty), none at the end of the stream, or a
// failure: "cancelado" when the stop flag is up before a read, "mensaje
// demasiado grande", "UTF-8 inválido" or the system's text.
// The budget (its LF counted) is smaller only for a handshake line; a
// deadline is set for a handshake line and for a session's next frame.
Result<std::optional<std::string>> read_line(LineReader& reader, const std::atomic<bool>& stop,
                                             std::size_t budget = MAX_LINE_BYTES,
                                             std::optional<LineDeadline> deadline = std::nullopt);

// The Unicode White_Space characters at both ends removed; text is valid UTF-8.
std::string_view trim_white_space(std::string_view text);

// One phone connection: the buffered reader on its receive side and a second
// handle on the same socket for sending.
struct PhoneConnection {
  LineReader reader;
  platform::Stream writer;
};

// Sets an accepted socket up for a handshake: blocking, reads that wake every
// HANDSHAKE_READ_TIMEOUT, and a second handle for writing.
Result<PhoneConnection> open_connection(platform::Stream accepted,
                                   std::chrono::milliseconds read_timeout = HANDSHAKE_READ_TIMEOUT);

}  // namespace zunda
