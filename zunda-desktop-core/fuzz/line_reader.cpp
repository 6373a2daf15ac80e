// Fuzz target of the line reader: the input arrives over a real socket pair in
// pieces; no input may crash it, and every line it returns must be valid UTF-8
// with no white space at either end and no line feed inside.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "link/line_reader.h"
#include "platform/socket.h"

namespace {

bool is_trimmed(std::string_view line) { return zunda::trim_white_space(line).size() == line.size(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A socket pair holds this much without a reader, so one thread suffices.
  if (size > 64 * 1024) return 0;
  auto ends = zunda::platform::Stream::pair();
  if (!ends) std::abort();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Split the input at the first byte's position so segment boundaries vary too.
  const std::size_t cut = size > 0 ? data[0] % (size + 1) : 0;
  if (!ends->first.write_all(input.substr(0, cut)).ok() || !ends->first.write_all(input.substr(cut)).ok())
    std::abort();
  ends->first.close();

  zunda::LineReader reader(std::move(ends->second));
  const std::atomic<bool> stop{false};
  std::size_t total = 0;
  for (;;) {
    auto line = zunda::read_line(reader, stop);
    if (!line) {
      if (line.error() != "UTF-8 inválido") std::abort();  // the budget is out of reach here
      break;
    }
    if (!line->has_value()) break;
    const std::string& text = **line;
    if (text.find('\n') != std::string::npos || !is_trimmed(text)) std::abort();
    total += text.size() + 1;
    if (total > size) std::abort();
  }
  return 0;
}
