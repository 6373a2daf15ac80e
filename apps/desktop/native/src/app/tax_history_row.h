// The tax history row as the page sends it to save_tax_snapshot.
#pragma once

#include <string_view>

#include "base/result.h"
#include "store/records.h"

namespace zunda {

// Reads a TaxHistoryRow from its 18-key object form or its 18-element array form.
// Unknown keys are skipped; the first fault ends the reading, with the reader's
// text and " at line L column C".
Result<TaxHistoryRow> parse_tax_history_row(std::string_view text);

}  // namespace zunda
