// The line reader: a size budget per line, the stop flag before every read and
// receive time-outs that only send it back to the flag.
#include "link/line_reader.h"

#include <algorithm>
#include <cstring>

#include "base/utf8.h"

namespace zunda {

namespace {

enum class Stop { lf, end, budget, timed_out };

// White_Space characters of more than one byte, as UTF-8.
constexpr std::string_view kWideSpaces[] = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80",
};

bool ascii_space(char c) { return (c >= 0x09 && c <= 0x0D) || c == ' '; }

std::size_t space_at_front(std::string_view text) {
  if (text.empty()) return 0;
  if (ascii_space(text.front())) return 1;
  for (auto s : kWideSpaces)
    if (text.starts_with(s)) return s.size();
  return 0;
}

std::size_t space_at_back(std::string_view text) {
  if (text.empty()) return 0;
  if (ascii_space(text.back())) return 1;
  for (auto s : kWideSpaces)
    if (text.ends_with(s)) return s.size();
  return 0;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  while (std::size_t n = space_at_front(text)) text.remove_prefix(n);
  while (std::size_t n = space_at_back(text)) text.remove_suffix(n);
  return text;
}

namespace {

// Shrinks the stream's receive time-out to what is left before a deadline, and
// puts the owner's time-out back when the read ends, so later reads wake as before.
class DeadlineWait {
 public:
  DeadlineWait(platform::Stream& stream, std::chrono::milliseconds usual) : stream_(stream), usual_(usual), now_(usual) {}
  ~DeadlineWait() {
    if (now_ != usual_) (void)stream_.set_receive_timeout(usual_);
  }

  // False when the deadline has passed.
  Result<bool> before_receive(const LineDeadline& deadline) {
    const auto left = deadline.at - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    // Never 0, which would mean no time-out at all.
    const auto wait = std::min(usual_, std::max(std::chrono::ceil<std::chrono::milliseconds>(left),
                                                std::chrono::milliseconds{1}));
    if (wait != now_) {
      if (auto set = stream_.set_receive_timeout(wait); !set) return std::move(set).take_error();
      now_ = wait;
    }
    return true;
  }

 private:
  platform::Stream& stream_;
  const std::chrono::milliseconds usual_;
  std::chrono::milliseconds now_;
};

}  // namespace

Result<std::optional<std::string>> read_line(LineReader& reader, const std::atomic<bool>& stop, std::size_t budget,
                                             std::optional<LineDeadline> deadline) {
  std::string line;
  DeadlineWait waits(reader.stream_, reader.read_timeout_);
  for (;;) {
    if (stop.load()) return fail("cancelado");

    // One attempt: up to and including the next LF, within what is left of the budget.
    std::size_t moved = 0;
    Stop why;
    for (;;) {
      if (reader.start_ == reader.end_) {
        if (deadline) {
          auto in_time = waits.before_receive(*deadline);
          if (!in_time) return std::move(in_time).take_error();
          if (!*in_time) {
            if (deadline->ends_stream) return std::optional<std::string>();
            return fail(std::string(deadline->late_text));
          }
        }
        auto got = reader.stream_.receive(reader.buffer_.get(), LINE_READER_BUFFER);
        if (!got) return std::move(got).take_error();
        if (got->kind == platform::Received::Kind::timed_out) {
          why = Stop::timed_out;
          break;
        }
        if (got->kind == platform::Received::Kind::end) {
          why = Stop::end;
          break;
        }
        reader.start_ = 0;
        reader.end_ = got->size;
      }
      const char* held = reader.buffer_.get() + reader.start_;
      const std::size_t room = budget - line.size();
      const std::size_t span = std::min(reader.end_ - reader.start_, room);
      const void* lf = std::memchr(held, '\n', span);
      const std::size_t take = lf ? static_cast<const char*>(lf) - held + 1 : span;
      line.append(held, take);
      reader.start_ += take;
      moved += take;
      if (lf) {
        why = Stop::lf;
        break;
      }
      if (line.size() == budget) {
        why = Stop::budget;
        break;
      }
    }

    if (why == Stop::timed_out) continue;
    if (why == Stop::end && moved == 0) return std::optional<std::string>();
    if (why == Stop::lf) {
      if (utf8_error(line)) return fail("UTF-8 inválido");
      return std::optional<std::string>(std::string(trim_white_space(line)));
    }
    if (line.size() == budget) return fail("mensaje demasiado grande");
  }
}

Result<PhoneConnection> open_connection(platform::Stream accepted, std::chrono::milliseconds read_timeout) {
  if (auto s = accepted.set_blocking(true); !s) return std::move(s).take_error();
  if (auto s = accepted.set_receive_timeout(read_timeout); !s) return std::move(s).take_error();
  auto writer = accepted.try_clone();
  if (!writer) return std::move(writer).take_error();
  return PhoneConnection{LineReader(std::move(accepted), read_timeout), std::move(*writer)};
}

}  // namespace zunda
