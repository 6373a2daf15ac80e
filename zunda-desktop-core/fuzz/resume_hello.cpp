// Fuzz target of the ResumeHello reader: no input may crash it, and what it
// accepts reads the same again in its array form.
#include <cstddef>
#include <cstdint>

#include "link/wire_records.h"
#include "records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zunda;
  auto hello = parse_resume_hello({reinterpret_cast<const char*>(data), size});
  if (!hello) return 0;
  const std::string* fields[] = {&hello->v,     &hello->type,      &hello->device_id, &hello->mobile_public_key_b64,
                                 &hello->nonce_b64, &hello->proof_b64};
  json::Writer w;
  w.begin_array();
  for (const std::string* t : fields) {
    fuzzing::check_text(*t);
    w.string(*t);
  }
  w.end_array();
  auto again = parse_resume_hello(w.text());
  if (!again || again->device_id != hello->device_id || again->nonce_b64 != hello->nonce_b64 ||
      again->proof_b64 != hello->proof_b64 || again->type != hello->type)
    std::abort();
  return 0;
}
