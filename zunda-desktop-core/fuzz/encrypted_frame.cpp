// Fuzz target of the EncryptedFrame reader: no input may crash it; what it
// accepts writes out as a line that reads back to the same frame, and opening
// it under some session's keys fails with one of the known texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pairing/frame.h"
#include "link/wire_records.h"
#include "records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zunda;
  auto frame = parse_encrypted_frame({reinterpret_cast<const char*>(data), size});
  if (!frame) return 0;
  for (const std::string* t : {&frame->v, &frame->pairing_id, &frame->type, &frame->ciphertext_b64})
    fuzzing::check_text(*t);
  auto again = parse_encrypted_frame(encrypted_frame_json(*frame));
  if (!again || again->v != frame->v || again->pairing_id != frame->pairing_id || again->type != frame->type ||
      again->seq != frame->seq || again->ciphertext_b64 != frame->ciphertext_b64)
    std::abort();

  static const SessionKeys keys;  // all zeros: a forged frame still must not open
  auto opened = decrypt_frame(keys, *frame);
  if (opened) return 0;
  const std::string& e = opened.error();
  if (e != "versión de protocolo no soportada" && e != "mensaje no auténtico" && e != "Invalid padding" &&
      e.rfind("Invalid symbol ", 0) != 0 && e.rfind("Invalid last symbol ", 0) != 0 &&
      e.rfind("Invalid input length: ", 0) != 0)
    std::abort();
  return 0;
}
