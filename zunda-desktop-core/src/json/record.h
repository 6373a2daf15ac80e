// A record read straight from its JSON text: either an object whose members are
// matched to the record's fields by key (in any order; a key twice refused; other
// keys passed over with the reader's skipper), or an array of its fields in their
// declared order. Each field's own reader reads its value where it stands.
//
// The faults are the reader's, with its " at line L column C": "duplicate field
// `k`" (before the second value is read), "missing field `k`" (the first required
// field missing, once the object closes), "invalid length n, expected <name> with
// N elements", "trailing characters" (a further element, or text after the
// record), "invalid type: <found>, expected <name>" (neither object nor array),
// and the syntax faults of the reader.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "base/result.h"
#include "json/json.h"

namespace zunda::json {

struct RecordField {
  std::string_view key;
  // An object form without it is refused; the array form always holds every field.
  bool required = true;
};

struct RecordShape {
  // What the faults say was expected, such as "struct TaxHistoryRow".
  std::string_view name;
  // In declared order, which is the order of the array form.
  std::span<const RecordField> fields;
  // How a value under a key that is none of the fields is passed over.
  Reader::Skip unknown = Reader::Skip::strict;
};

// Reads the value of the field at this index where the reader stands (white
// space may come first) and keeps it; a fault ends the record. The record's own
// object or array is already open around that value.
using FieldReader = std::function<Status(std::size_t field, Reader& reader)>;

// The text holds one such record and nothing else but white space.
Status read_record(std::string_view text, const RecordShape& shape, const FieldReader& read_field);

}  // namespace zunda::json
