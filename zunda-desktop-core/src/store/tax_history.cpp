// The tax history: saved tax calculations, each kept once per id, listed
// newest operation first. The store checks only the id, the tax kind and that
// the snapshot is a JSON object; it keeps every value exactly as it came.
#include "json/json.h"
#include "store/store.h"

namespace zunda {
namespace {

// These are checked on saving only; a row read back with another kind is still listed.
constexpr std::string_view kTributos[] = {"retefuente", "reteiva", "reteica", "pago_exterior"};

// The comparison is exact, byte for byte: "reteiva" passes, "ReteIVA" and "reteiva " don't.
bool supported_tributo(std::string_view tributo) {
  for (std::string_view known : kTributos)
    if (known == tributo) return true;
  return false;
}

// Turns a column's Result into a plain bool so that reads can be chained with &&. On failure the
// field keeps its old value and the error receives the reason.
template <class T>
bool read_into(Result<T> column, T& field, Error& error) {
  if (!column) {
    error = std::move(column).take_error();
    return false;
  }
  field = std::move(column).value();
  return true;
}

// The indexes follow the column order of the SELECT in list_tax_history, so a column added or
// moved there must be changed here too.
Result<TaxHistoryRow> map_tax_history_row(const Statement& row) {
  TaxHistoryRow r;
  Error e;
  // The chain stops at the first column that fails, so e holds that column's error. The optional
  // readers let NULL through: a missing base_minor is an empty value, but a NULL state fails the
  // row, and with it the whole list.
  const bool read = read_into(row.required_text(0), r.id, e) && read_into(row.required_text(1), r.tributo, e) &&
                    read_into(row.optional_text(2), r.operation_date, e) &&
                    read_into(row.required_text(3), r.calculated_at, e) &&
                    read_into(row.required_text(4), r.concept_, e) &&
                    read_into(row.optional_integer(5), r.base_minor, e) &&
                    read_into(row.optional_real(6), r.rate, e) &&
                    read_into(row.optional_integer(7), r.amount_minor, e) &&
                    read_into(row.required_text(8), r.state, e) && read_into(row.flag(9), r.blocked, e) &&
                    read_into(row.optional_text(10), r.ruleset, e) &&
                    read_into(row.optional_text(11), r.ruleset_version, e) &&
                    read_into(row.optional_text(12), r.profile_id, e) &&
                    read_into(row.optional_text(13), r.profile_name, e) &&
                    read_into(row.optional_text(14), r.supplier_name, e) &&
                    read_into(row.optional_text(15), r.supplier_document, e) &&
                    read_into(row.optional_text(16), r.note, e) && read_into(row.required_text(17), r.snapshot_json, e);
  if (!read) return e;
  return r;
}

}  // namespace

// Dates are compared as text. COALESCE puts rows with a NULL date and rows with an empty one in a
// single group at the end, sorted by calculated_at: 2024-03-01, NULL and 2024-05-10 come out as
// 2024-05-10, 2024-03-01, NULL. A limit of 0 gives an empty list.
Result<std::vector<TaxHistoryRow>> Store::list_tax_history(std::uint32_t limit) {
  Result<Statement> query = Statement::prepare(
      connection_,
      "SELECT id,tributo,operation_date,calculated_at,concept,base_minor,rate,amount_minor,state,blocked,ruleset,"
      "ruleset_version,profile_id,profile_name,supplier_name,supplier_document,note,snapshot_json FROM tax_history "
      "ORDER BY COALESCE(operation_date,'') DESC, calculated_at DESC LIMIT ?1");
  if (!query) return std::move(query).take_error();
  // Bound as a 64-bit value: every u32 limit stays a limit, never SQLite's "no limit".
  query->bind_integer(1, static_cast<std::int64_t>(limit));
  return collect_rows<TaxHistoryRow>(*query, map_tax_history_row);
}

// True means the row was added. An id already kept gives false and leaves the old row as it was,
// so this can't be used to update a calculation. Refusals come before any SQL is prepared.
Result<bool> Store::save_tax_snapshot(const TaxHistoryRow& row) {
  if (row.id.empty()) return fail("falta id");
  if (!supported_tributo(row.tributo)) return fail("tributo no soportado");
  // The parsed value serves only this check. The original text is what gets bound below, so its
  // spacing and key order are kept.
  Result<json::Value> snapshot = json::parse(row.snapshot_json);
  if (!snapshot || !snapshot->is_object()) return fail("snapshot inválido");

  Result<Statement> insert = Statement::prepare(
      connection_,
      "INSERT OR IGNORE INTO tax_history(id,tributo,operation_date,calculated_at,concept,base_minor,rate,amount_minor,"
      "state,blocked,ruleset,ruleset_version,profile_id,profile_name,supplier_name,supplier_document,note,"
      "snapshot_json) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18)");
  if (!insert) return std::move(insert).take_error();
  // Parameters count from 1 in the order of the INSERT's columns, while the row reader counts from
  // 0: blocked is parameter 10 here and column 9 there.
  insert->bind_text(1, row.id);
  insert->bind_text(2, row.tributo);
  insert->bind_text(3, row.operation_date);
  insert->bind_text(4, row.calculated_at);
  insert->bind_text(5, row.concept_);
  insert->bind_integer(6, row.base_minor);
  insert->bind_real(7, row.rate);
  insert->bind_integer(8, row.amount_minor);
  insert->bind_text(9, row.state);
  insert->bind_flag(10, row.blocked);
  insert->bind_text(11, row.ruleset);
  insert->bind_text(12, row.ruleset_version);
  insert->bind_text(13, row.profile_id);
  insert->bind_text(14, row.profile_name);
  insert->bind_text(15, row.supplier_name);
  insert->bind_text(16, row.supplier_document);
  insert->bind_text(17, row.note);
  insert->bind_text(18, row.snapshot_json);
  Result<std::int64_t> changed = insert->execute();
  if (!changed) return std::move(changed).take_error();
  // An ignored insert completes without an error and changes 0 rows, which is how a duplicate is
  // told from a new row.
  return *changed == 1;
}

// An unknown id is not an error: the DELETE changes 0 rows and the answer is false.
Result<bool> Store::delete_tax_snapshot(std::string_view id) {
  Result<Statement> remove = Statement::prepare(connection_, "DELETE FROM tax_history WHERE id=?1");
  if (!remove) return std::move(remove).take_error();
  remove->bind_text(1, id);
  Result<std::int64_t> changed = remove->execute();
  if (!changed) return std::move(changed).take_error();
  return *changed == 1;
}

}  // namespace zunda
