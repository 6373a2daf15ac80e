// Fuzz target of the JSON reader: no input may crash it, overflow its stack or
// leak, and whatever it accepts must write out as text that reads back to the
// same text (the writer is a fixed point of reading). Its skipper passes over a
// value exactly as it reads one (strict), or over at least that (form only).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/json.h"

namespace {

// Touches every value the way the error texts do.
void describe_all(const zunda::json::Value& v, int depth) {
  (void)zunda::json::describe(v);
  if (depth > 200) return;
  if (v.is_array())
    for (const auto& e : v.array()) describe_all(e, depth + 1);
  if (v.is_object())
    for (const auto& m : v.object()) {
      (void)v.object().find(m.first);
      describe_all(m.second, depth + 1);
    }
}

// Where the reader stands after a value or a skip, or the fault.
template <class Step>
std::string after(std::string_view text, Step step) {
  zunda::json::Reader reader(text);
  auto r = step(reader);
  return r ? std::to_string(reader.position()) : "fault " + r.error();
}

void check_skipper(std::string_view text) {
  using zunda::json::Reader;
  const std::string read = after(text, [](Reader& r) { return r.value(); });
  if (after(text, [](Reader& r) { return r.skip_value(Reader::Skip::strict); }) != read) std::abort();
  const std::string form = after(text, [](Reader& r) { return r.skip_value(Reader::Skip::form_only); });
  if (read.rfind("fault ", 0) != 0 && form != read) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_skipper(text);
  auto value = zunda::json::parse(text);
  if (!value) {
    // An error always names its place.
    if (value.error().find(" at line ") == std::string::npos) std::abort();
    return 0;
  }
  describe_all(*value, 0);
  const std::string once = zunda::json::write(*value);
  auto again = zunda::json::parse(once);
  if (!again) std::abort();
  if (zunda::json::write(*again) != once) std::abort();
  return 0;
}
