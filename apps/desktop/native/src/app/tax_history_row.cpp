// The reader of the tax history row the page sends to save_tax_snapshot.
#include "app/tax_history_row.h"

#include <array>
#include <cstdint>

#include "json/json.h"
#include "json/record.h"

namespace zunda {

namespace {

// text and boolean insist on a value of their own type; the optional kinds also take null, which
// assign stores as an empty optional.
enum class FieldKind { text, optional_text, optional_i64, optional_f64, boolean };

// One row of the table: a JSON key and the member its value goes to. text(), optional_text() and
// optional_i64() set the one pointer that fits the kind. The optional_f64 and boolean kinds carry
// no pointer, because assign writes them straight to rate and blocked; a second field of either
// kind would land in that same member.
struct Field {
  std::string_view key;
  FieldKind kind;
  std::string TaxHistoryRow::*text = nullptr;
  std::optional<std::string> TaxHistoryRow::*optional_text = nullptr;
  std::optional<std::int64_t> TaxHistoryRow::*integer = nullptr;
};

// The helpers fill Field by position, with a nullptr for each pointer slot before their own, so
// reordering the members of Field means changing them too.
constexpr Field text(std::string_view key, std::string TaxHistoryRow::*m) { return {key, FieldKind::text, m}; }
constexpr Field optional_text(std::string_view key, std::optional<std::string> TaxHistoryRow::*m) {
  return {key, FieldKind::optional_text, nullptr, m};
}
constexpr Field optional_i64(std::string_view key, std::optional<std::int64_t> TaxHistoryRow::*m) {
  return {key, FieldKind::optional_i64, nullptr, nullptr, m};
}

// The 18 fields in their order, which is also the order of the array form.
constexpr std::array<Field, 18> kFields = {
    text("id", &TaxHistoryRow::id),
    text("tributo", &TaxHistoryRow::tributo),
    optional_text("operationDate", &TaxHistoryRow::operation_date),
    text("calculatedAt", &TaxHistoryRow::calculated_at),
    text("concept", &TaxHistoryRow::concept_),
    optional_i64("baseMinor", &TaxHistoryRow::base_minor),
    Field{"rate", FieldKind::optional_f64},
    optional_i64("amountMinor", &TaxHistoryRow::amount_minor),
    text("state", &TaxHistoryRow::state),
    Field{"blocked", FieldKind::boolean},
    optional_text("ruleset", &TaxHistoryRow::ruleset),
    optional_text("rulesetVersion", &TaxHistoryRow::ruleset_version),
    optional_text("profileId", &TaxHistoryRow::profile_id),
    optional_text("profileName", &TaxHistoryRow::profile_name),
    optional_text("supplierName", &TaxHistoryRow::supplier_name),
    optional_text("supplierDocument", &TaxHistoryRow::supplier_document),
    optional_text("note", &TaxHistoryRow::note),
    text("snapshotJson", &TaxHistoryRow::snapshot_json),
};

constexpr std::string_view kStruct = "struct TaxHistoryRow";

std::string invalid_type(const json::Value& v, std::string_view expected) {
  return "invalid type: " + json::describe(v) + ", expected " + std::string(expected);
}

// Stores one value in its field; the error is the fault without its position.
std::optional<std::string> assign(TaxHistoryRow& row, const Field& f, const json::Value& v) {
  const bool absent = v.is_null();
  switch (f.kind) {
    case FieldKind::text:
      if (!v.is_string()) return invalid_type(v, "a string");
      row.*f.text = v.string();
      return std::nullopt;
    case FieldKind::optional_text:
      if (absent) row.*f.optional_text = std::nullopt;
      else if (v.is_string()) row.*f.optional_text = v.string();
      else return invalid_type(v, "a string");
      return std::nullopt;
    case FieldKind::optional_i64:
      if (absent) {
        row.*f.integer = std::nullopt;
      } else if (auto i = v.as_i64()) {
        row.*f.integer = *i;
      } else if (v.is_integer()) {
        // An integer that as_i64 could not deliver has the right type but a value out of reach,
        // such as 9223372036854775808, one above the largest int64_t; what is left after this is a
        // type fault.
        return "invalid value: " + json::describe(v) + ", expected i64";
      } else {
        return invalid_type(v, "i64");
      }
      return std::nullopt;
    case FieldKind::optional_f64:
      if (absent) row.rate = std::nullopt;
      else if (auto d = v.as_f64()) row.rate = *d;
      else return invalid_type(v, "f64");
      return std::nullopt;
    case FieldKind::boolean:
      if (!v.is_bool()) return invalid_type(v, "a boolean");
      row.blocked = v.boolean();
      return std::nullopt;
  }
  return std::nullopt;
}

// Must agree with assign: the two kinds marked required here are the two for which it refuses
// null.
constexpr bool required(const Field& f) { return f.kind == FieldKind::text || f.kind == FieldKind::boolean; }

// Derived from kFields at compile time, so entry i has the same key in both arrays.
// parse_tax_history_row depends on that when it looks up kFields[i] with the reader's index.
constexpr std::array<json::RecordField, kFields.size()> kRecordFields = [] {
  std::array<json::RecordField, kFields.size()> out{};
  for (std::size_t i = 0; i < kFields.size(); ++i) out[i] = {kFields[i].key, required(kFields[i])};
  return out;
}();

}  // namespace

// The reader hands the callback a field's index; the callback reads the value and assign stores
// it. row is filled in place, but a fault returns the error instead, so a half-filled row never
// reaches the caller.
Result<TaxHistoryRow> parse_tax_history_row(std::string_view text) {
  TaxHistoryRow row;
  const json::RecordShape shape{kStruct, kRecordFields, json::Reader::Skip::strict};
  auto read = json::read_record(text, shape, [&row](std::size_t i, json::Reader& r) -> Status {
    auto v = r.value(1);
    if (!v) return std::move(v).take_error();
    if (auto fault = assign(row, kFields[i], *v)) return r.fail_here(*fault);
    return ok_status();
  });
  if (!read) return std::move(read).take_error();
  return row;
}

}  // namespace zunda
