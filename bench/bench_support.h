// What the native benchmarks share: their clock and the records they write.
#pragma once

#include <chrono>
#include <string>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// An invoice capture as the phone sends it; the notes set its size.
inline std::string invoice_capture_text(int n, std::size_t notes_length) {
  return R"({"id":"cap-)" + std::to_string(n) +
         R"(","proveedor":"Ferretería El Tornillo S.A.S.","nit":"900123456-7","fecha":"2026-01-15",)"
         R"("totalMinor":11900000,"ivaMinor":1900000,"notas":")" + std::string(notes_length, 'x') +
         R"(","updatedAt":"2026-01-15T10:00:00.000Z"})";
}

// An agenda item as the page saves it.
inline std::string agenda_item_text(int n) {
  return R"({"id":"desk-)" + std::to_string(n) +
         R"(","kind":"deadline","title":"Declaración de retención en la fuente","date":"2026-02-10",)"
         R"("notes":"Presentar y pagar el formulario 350 del periodo de enero","done":false,)"
         R"("updatedAt":"2026-01-15T10:00:00.000Z"})";
}

}  // namespace bench
