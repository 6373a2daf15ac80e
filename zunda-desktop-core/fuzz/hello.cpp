// Fuzz target of the Hello reader: no input may crash it, and what it accepts
// reads the same again in its array form.
#include <cstddef>
#include <cstdint>

#include "link/wire_records.h"
#include "records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zunda;
  auto hello = parse_hello({reinterpret_cast<const char*>(data), size});
  if (!hello) return 0;
  for (const std::string* t : {&hello->v, &hello->pairing_id, &hello->mobile_public_key_b64}) fuzzing::check_text(*t);
  json::Writer w;
  w.begin_array().string(hello->v).string(hello->pairing_id).string(hello->mobile_public_key_b64).end_array();
  auto again = parse_hello(w.text());
  if (!again || again->v != hello->v || again->pairing_id != hello->pairing_id ||
      again->mobile_public_key_b64 != hello->mobile_public_key_b64)
    std::abort();
  return 0;
}
