/*
 * Checks that tax snapshots saved through the store are validated, kept once per id, listed in a
 * fixed order and deleted with a truthful answer. Each test builds its rows with row(), changes
 * the fields it is about, and goes through the store() of the shared fixture. Two tests also open
 * a second, raw connection on the same database file: one to see how absent values are stored, the
 * other to plant values that the listing must refuse.
 */
#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "open_store.h"
#include "raw_db.h"
#include "store/store.h"

namespace zunda {
namespace {

using testing::RawDb;
using testing::TempDir;

// The defaults pass the checks of save_tax_snapshot, so a test that spoils one field knows which
// check answered. Passing std::nullopt as the date gives a row without an operation date.
TaxHistoryRow row(std::string id, std::optional<std::string> date = "2026-05-01", std::string calculated = "2026-05-01T10:00:00.000Z") {
  TaxHistoryRow r;
  r.id = std::move(id);
  r.tributo = "retefuente";
  r.operation_date = std::move(date);
  r.calculated_at = std::move(calculated);
  r.concept_ = "compras";
  r.state = "ok";
  r.snapshot_json = R"({"version":2})";
  return r;
}

class TaxHistory : public testing::OpenStoreTest {};

// The first case breaks all three rules and only the id is reported; the second has an id and
// stops at the tributo before its array snapshot counts. The tributo must match exactly, so a
// capital letter or a trailing blank is refused, and the snapshot must be one JSON object with
// nothing but white space after it.
TEST_F(TaxHistory, ChecksRunInTheirOrder) {
  const struct {
    const char* id;
    const char* tributo;
    const char* snapshot;
    const char* error;
  } cases[] = {
      {"", "autorretencion", "[]", "falta id"},
      {"a", "autorretencion", "[]", "tributo no soportado"},
      {"a", "Retefuente", "{}", "tributo no soportado"},
      {"a", "retefuente ", "{}", "tributo no soportado"},
      {"a", "reteiva", "[]", "snapshot inválido"},
      {"a", "reteica", "null", "snapshot inválido"},
      {"a", "pago_exterior", "12", "snapshot inválido"},
      {"a", "reteiva", "\"{}\"", "snapshot inválido"},
      {"a", "reteiva", "{} x", "snapshot inválido"},
      {"a", "reteiva", "{}}", "snapshot inválido"},
      {"a", "reteiva", "", "snapshot inválido"},
  };
  for (const auto& c : cases) {
    TaxHistoryRow r = row(c.id);
    r.tributo = c.tributo;
    r.snapshot_json = c.snapshot;
    Result<bool> saved = store().save_tax_snapshot(r);
    ASSERT_FALSE(saved) << c.id << c.tributo << c.snapshot;
    EXPECT_EQ(saved.error(), c.error) << c.id << c.tributo << c.snapshot;
  }
  EXPECT_TRUE(store().list_tax_history(10)->empty());
}

TEST_F(TaxHistory, ARowIsKeptOncePerIdAndReadsBackUnchanged) {
  TaxHistoryRow full = row("  ");  // an id of blanks is an id
  full.tributo = "pago_exterior";
  // The lowest 64-bit value, written as a subtraction because 9223372036854775808 alone does not
  // fit a signed literal.
  full.base_minor = -9223372036854775807LL - 1;
  // This sum is 0.30000000000000004 rather than 0.3, so a rate rounded on its way through the
  // database would not compare equal.
  full.rate = 0.1 + 0.2;
  full.amount_minor = 123456789012LL;
  full.blocked = true;
  full.ruleset = "ET";
  full.ruleset_version = "2026.1";
  full.profile_id = "perfil";
  full.profile_name = "Ñandú S.A.S.";
  full.supplier_name = "";
  full.supplier_document = "900123456";
  full.note = "nota\n\"citada\"";
  // Uneven spacing and unsorted keys show that the text is kept as given, not parsed and written
  // out again.
  full.snapshot_json = " { \"b\" : 1 ,\"a\":[ ] } \n";
  TaxHistoryRow sparse = row("sparse", std::nullopt);
  sparse.tributo = "reteica";
  sparse.calculated_at = "";
  sparse.concept_ = "";
  sparse.snapshot_json = "{}";

  for (const TaxHistoryRow* r : {&full, &sparse}) {
    ASSERT_TRUE(store().save_tax_snapshot(*r).value());
    // The second save reuses the id with another concept: it answers false without an error, and
    // the comparison below proves that the first row was not overwritten.
    TaxHistoryRow changed = *r;
    changed.concept_ = "otra cosa";
    EXPECT_FALSE(store().save_tax_snapshot(changed).value());
  }
  auto rows = store().list_tax_history(10);
  ASSERT_TRUE(rows) << rows.error();
  ASSERT_EQ(rows->size(), 2u);
  // A field left out of these two lists goes unchecked, so a new one has to be added to both at
  // the same position.
  auto same = [](const TaxHistoryRow& a, const TaxHistoryRow& b) {
    return std::tie(a.id, a.tributo, a.operation_date, a.calculated_at, a.concept_, a.base_minor, a.rate,
                    a.amount_minor, a.state, a.blocked, a.ruleset, a.ruleset_version, a.profile_id, a.profile_name,
                    a.supplier_name, a.supplier_document, a.note, a.snapshot_json) ==
           std::tie(b.id, b.tributo, b.operation_date, b.calculated_at, b.concept_, b.base_minor, b.rate,
                    b.amount_minor, b.state, b.blocked, b.ruleset, b.ruleset_version, b.profile_id, b.profile_name,
                    b.supplier_name, b.supplier_document, b.note, b.snapshot_json);
  };
  EXPECT_TRUE(same((*rows)[0], full));
  EXPECT_TRUE(same((*rows)[1], sparse));
  RawDb db(path_);
  EXPECT_EQ(db.one("SELECT blocked, typeof(rate), typeof(note) FROM tax_history WHERE id='sparse'"), "0|null|null");
}

// The undated row has the latest calculation and still comes last; the two rows of 1 May are told
// apart by their calculation time.
TEST_F(TaxHistory, ListingIsLatestOperationFirstThenLatestCalculation) {
  ASSERT_TRUE(store().save_tax_snapshot(row("undated", std::nullopt, "2026-12-31T00:00:00Z")));
  ASSERT_TRUE(store().save_tax_snapshot(row("april", "2026-04-30")));
  ASSERT_TRUE(store().save_tax_snapshot(row("may-early", "2026-05-01", "2026-05-01T09:00:00Z")));
  ASSERT_TRUE(store().save_tax_snapshot(row("may-late", "2026-05-01", "2026-05-01T11:00:00Z")));
  auto ids = [&](std::uint32_t limit) {
    std::string out;
    // Held in a named vector so that the rows outlive the temporary Result while the loop runs.
    const std::vector<TaxHistoryRow> rows = store().list_tax_history(limit).value();
    for (const auto& r : rows) out += r.id + " ";
    return out;
  };
  EXPECT_EQ(ids(4294967295u), "may-late may-early april undated ");
  EXPECT_EQ(ids(1), "may-late ");
  EXPECT_EQ(ids(0), "");
}

// Deleting an id that is already gone, or an empty one, succeeds with false rather than failing.
TEST_F(TaxHistory, DeletingReportsWhetherARowWent) {
  ASSERT_TRUE(store().save_tax_snapshot(row("x")));
  EXPECT_TRUE(store().delete_tax_snapshot("x").value());
  EXPECT_FALSE(store().delete_tax_snapshot("x").value());
  EXPECT_FALSE(store().delete_tax_snapshot("").value());
}

TEST_F(TaxHistory, AnUnreadableRowFailsTheWholeListing) {
  ASSERT_TRUE(store().save_tax_snapshot(row("good")));
  // Each update also repairs the column spoiled before it, so one column at a time is unreadable:
  // the second clears base_minor while it spoils blocked.
  const struct {
    const char* sql;
    const char* error;
  } cases[] = {
      {"UPDATE tax_history SET base_minor=1.5", "Invalid column type Real at index: 5, name: base_minor"},
      {"UPDATE tax_history SET base_minor=NULL, blocked='sí'", "Invalid column type Text at index: 9, name: blocked"},
      {"UPDATE tax_history SET blocked=0, rate=X'01'", "Invalid column type Blob at index: 6, name: rate"},
  };
  RawDb db(path_);
  for (const auto& c : cases) {
    db.exec(c.sql);
    auto rows = store().list_tax_history(10);
    ASSERT_FALSE(rows) << c.sql;
    EXPECT_EQ(rows.error(), c.error);
  }
  db.exec("UPDATE tax_history SET rate=3");  // an integer rate reads as a double
  EXPECT_EQ(store().list_tax_history(10).value().at(0).rate, 3.0);
}

}  // namespace
}  // namespace zunda
