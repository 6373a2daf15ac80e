// The data commands through the dispatcher on a real database file in a
// temporary user folder: what they answer before the file exists, the store's
// texts passed on unchanged, and the caps on the listings.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_state.h"
#include "app/dispatch.h"
#include "app/startup.h"
#include "store/store.h"
#include "temp_home.h"
#include "test_context.h"

namespace zunda {
namespace {

// Each test gets a fresh fixture and so its own empty user folder. Calls within a test share state
// and sync, and what they write to the database stays for the next call, so the order of calls in
// a test matters.
class DataCommands : public ::testing::Test {
 protected:
  // The value's JSON text, or "error: " and the error text.
  std::string call(std::string_view name, std::string_view args) {
    AppHandle app{state, sync, testing::test_context()};
    auto r = dispatch_command(app, name, args);
    return r ? *r : "error: " + r.error();
  }
  std::filesystem::path db() { return database_path(testing::test_context()).value(); }

  // Fills a table in one transaction, for the caps.
  void fill(const std::string& insert_one_row, int rows) {
    // Opening through Store creates the schema, so the raw statements below find their tables even
    // in a fresh folder.
    Result<Store> store = Store::open(db());
    ASSERT_TRUE(store);
    sqlite3* raw = store->connection().get();
    // Without the explicit transaction SQLite would commit after every insert, which is very slow
    // for 20,001 rows.
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // A failed assertion here returns from fill only; the calling test goes on with whatever was
    // written.
    ASSERT_EQ(sqlite3_prepare_v2(raw, insert_one_row.c_str(), -1, &insert, nullptr), SQLITE_OK);
    // n runs from 0 to rows - 1 and is the statement's only parameter, ?1. The reset has to come
    // before the next bind, because SQLite refuses to bind to a statement that has been stepped
    // and not reset.
    for (int n = 0; n < rows; ++n) {
      sqlite3_bind_int(insert, 1, n);
      ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  }

  // Declared first so that it is destroyed last: the temporary folder outlives the state objects.
  testing::TempHome home;
  AppState state;
  SyncState sync;
};

// The optional fields are left out on purpose, so that the listing can show them as null.
// snapshotJson is JSON text inside a JSON string, hence the backslashes kept by the raw literal.
const char* kRow =
    R"({"id":"h1","tributo":"retefuente","operationDate":"2026-05-01","calculatedAt":"2026-05-01T10:00:00.000Z",)"
    R"("concept":"compras","baseMinor":100000000,"rate":0.025,"amountMinor":2500000,"state":"ok","blocked":false,)"
    R"("snapshotJson":"{\"version\":2}"})";

TEST_F(DataCommands, ListingsBeforeTheFileExistsAnswerEmptyAndCreateNothing) {
  EXPECT_EQ(call("list_received", R"({"limit":5000})"), "[]");
  EXPECT_EQ(call("list_tax_history", R"({"limit":20000})"), "[]");
  EXPECT_EQ(call("pending_to_phone", "{}"), "0");
  // Both writes are refused while their JSON is being read, before a database is opened.
  EXPECT_EQ(call("save_local_item", R"({"payloadType":"supplier","payloadJson":"{","push":false})"),
            "error: EOF while parsing an object at line 1 column 1");
  // The row {"id":"x"} is 10 characters long, and the missing field is noticed only at its closing
  // brace, hence column 10.
  EXPECT_EQ(call("save_tax_snapshot", R"({"rowJson":"{\"id\":\"x\"}"})"),
            "error: missing field `tributo` at line 1 column 10");
  // Checking the folder is stricter than checking the file: not even the directory may have been
  // made.
  EXPECT_FALSE(std::filesystem::exists(db().parent_path()));
}

TEST_F(DataCommands, WritesCreateTheFileWithItsSchema) {
  // There is nothing to delete, yet as a write command it creates the database first.
  EXPECT_EQ(call("delete_tax_snapshot", R"({"id":"nada"})"), "false");
  ASSERT_TRUE(std::filesystem::exists(db()));
  // Removing the file again shows that forget_phone creates it by itself too.
  std::filesystem::remove(db());
  EXPECT_EQ(call("forget_phone", "{}"), "0");
  ASSERT_TRUE(std::filesystem::exists(db()));
  EXPECT_EQ(call("list_tax_history", R"({"limit":10})"), "[]");
  EXPECT_EQ(call("pending_to_phone", "{}"), "0");
}

TEST_F(DataCommands, SavedItemsAreListedAndQueuedForThePhone) {
  const std::string id = call("save_local_item",
                              R"({"payloadType":"organizer_item","payloadJson":"{\"updatedAt\":\"u\",\"id\":\"n1\"}","push":true})");
  EXPECT_EQ(id, R"("local:organizer_item:n1:u")");
  // Same id and updatedAt, with the keys swapped and blanks around the object. The id is built
  // from the type and those two values, so it comes out the same, and the count below stays at 1.
  EXPECT_EQ(call("save_local_item", R"({"payloadType":"organizer_item","payloadJson":" {\"id\":\"n1\",\"updatedAt\":\"u\"} ","push":true})"), id);
  EXPECT_EQ(call("pending_to_phone", "{}"), "1");
  EXPECT_EQ(call("save_local_item", R"({"payloadType":"supplier","payloadJson":"{\"id\":\"s\"}","push":true})"),
            "error: solo la agenda y los perfiles se envían al teléfono");
  // This call is wrong twice, in its type and in its payload. The type is the one reported, so it
  // is checked first; the next call corrects it and gets the payload's error.
  EXPECT_EQ(call("save_local_item", R"({"payloadType":"Supplier","payloadJson":"[]","push":false})"),
            "error: payloadType no soportado");
  EXPECT_EQ(call("save_local_item", R"({"payloadType":"supplier","payloadJson":"[]","push":false})"),
            "error: payload inválido");

  const std::string listed = call("list_received", R"({"limit":5000})");
  // createdAt is the time of saving and cannot be predicted, so the text is checked up to that
  // value here and from payloadJson to the end below.
  const std::string prefix =
      R"([{"transferId":"local:organizer_item:n1:u","payloadType":"organizer_item","sourceDeviceId":"desktop",)"
      R"("createdAt":")";
  ASSERT_EQ(listed.substr(0, prefix.size()), prefix) << listed;
  EXPECT_NE(listed.find(R"("payloadJson":"{\"id\":\"n1\",\"updatedAt\":\"u\"}"}])"), std::string::npos) << listed;
  EXPECT_EQ(call("list_received", R"({"limit":0})"), "[]");
}

TEST_F(DataCommands, TheTaxHistoryIsSavedOnceListedAndDeleted) {
  // quote adds the second layer of escaping: the whole row travels as one string inside the
  // arguments.
  const std::string args = "{\"rowJson\":" + json::quote(kRow) + "}";
  EXPECT_EQ(call("save_tax_snapshot", args), "true");
  // A row whose id is already stored is not an error; false says that nothing was added.
  EXPECT_EQ(call("save_tax_snapshot", args), "false");
  EXPECT_EQ(call("list_tax_history", R"({"limit":20000})"),
            R"([{"id":"h1","tributo":"retefuente","operationDate":"2026-05-01","calculatedAt":"2026-05-01T10:00:00.000Z",)"
            R"("concept":"compras","baseMinor":100000000,"rate":0.025,"amountMinor":2500000,"state":"ok","blocked":false,)"
            R"("ruleset":null,"rulesetVersion":null,"profileId":null,"profileName":null,"supplierName":null,)"
            R"("supplierDocument":null,"note":null,"snapshotJson":"{\"version\":2}"}])");
  std::string bad = kRow;
  // 10 is the length of "retefuente", whose first occurrence is the value of tributo. The id h1 is
  // already stored, so getting the error instead of false shows that the value is checked before
  // the duplicate.
  bad.replace(bad.find("retefuente"), 10, "autorretencion");
  EXPECT_EQ(call("save_tax_snapshot", "{\"rowJson\":" + json::quote(bad) + "}"), "error: tributo no soportado");
  EXPECT_EQ(call("delete_tax_snapshot", R"({"id":"h1"})"), "true");
  EXPECT_EQ(call("delete_tax_snapshot", R"({"id":"h1"})"), "false");
}

TEST_F(DataCommands, ForgetPhoneRemovesOneOrEveryPairedPhone) {
  {
    // The inner scope closes this connection before the commands open the file themselves.
    Result<Store> store = Store::open(db());
    ASSERT_TRUE(store);
    for (const char* id : {"0000000000000001", "0000000000000002", "0000000000000003"})
      ASSERT_TRUE(store->add_trusted_device(id, "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=", "Teléfono"));
  }
  EXPECT_EQ(call("forget_phone", R"({"deviceId":"ffffffffffffffff"})"), "0");
  EXPECT_EQ(call("forget_phone", R"({"deviceId":"0000000000000002"})"), "1");
  // Null means every phone, here the two that are left. A missing key means the same, and finds
  // none.
  EXPECT_EQ(call("forget_phone", R"({"deviceId":null})"), "2");
  EXPECT_EQ(call("forget_phone", "{}"), "0");
}

TEST_F(DataCommands, TheCapsBoundTheListingsAndTheLargestLimitIsStillALimit) {
  // Rows 0 to 5000 are one more than the cap. The number is padded to five digits so that text
  // order is number order, which makes t5000 the newest and t0 the one left out. With no column
  // list, the values depend on the table's column order.
  fill("INSERT INTO received_items VALUES('t'||?1,'supplier','s','c',printf('2026-01-01T00:00:%05d+00:00',?1),'{}',NULL)",
       5001);
  fill("INSERT INTO tax_history(id,tributo,calculated_at,concept,state,blocked,snapshot_json) "
       "VALUES('h'||?1,'reteiva',printf('%05d',?1),'c','ok',0,'{}')",
       20001);
  // Each row is counted by its opening key. The two listings open with different keys, so one of
  // the loops finds nothing, and one function serves both.
  auto count = [](const std::string& listing) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = listing.find(R"({"transferId")", at)) != std::string::npos; ++at) ++n;
    for (std::size_t at = 0; (at = listing.find(R"({"id")", at)) != std::string::npos; ++at) ++n;
    return n;
  };
  const std::string received = call("list_received", R"({"limit":4294967295})");
  EXPECT_EQ(count(received), 5000u);
  EXPECT_EQ(received.substr(0, 18), R"([{"transferId":"t5)");  // the newest first, the oldest left out
  EXPECT_EQ(count(call("list_received", R"({"limit":3})")), 3u);
  EXPECT_EQ(count(call("list_tax_history", R"({"limit":100000})")), 20000u);
  EXPECT_EQ(count(call("list_tax_history", R"({"limit":4294967295})")), 20000u);
  EXPECT_EQ(call("list_tax_history", R"({"limit":0})"), "[]");
}

TEST_F(DataCommands, OnlyNoSuchFileCountsAsAMissingDatabase) {
  // No command has run yet in this test, so the application's folder has to be made by hand.
  std::filesystem::create_directories(db().parent_path());
  // A folder at the database path exists: the listings try to open it.
  std::filesystem::create_directory(db());
  const std::string cannot_open = "error: unable to open database file: " + db().string();
  EXPECT_EQ(call("list_received", R"({"limit":1})"), cannot_open);
  EXPECT_EQ(call("list_tax_history", R"({"limit":1})"), cannot_open);
  EXPECT_EQ(call("pending_to_phone", "{}"), cannot_open);
  std::filesystem::remove(db());

  // A path that cannot be looked at is reported, not taken for an empty store.
  std::filesystem::create_symlink(db().filename().string() + ".loop", db());
  std::filesystem::create_symlink(db().filename(), db().string() + ".loop");
  for (const char* listing : {"list_received", "list_tax_history"})
    EXPECT_EQ(call(listing, R"({"limit":1})"), "error: Too many levels of symbolic links") << listing;
  EXPECT_EQ(call("pending_to_phone", "{}"), "error: Too many levels of symbolic links");
  // remove takes away the link itself without following it, so it works on a loop.
  std::filesystem::remove(db());
  std::filesystem::remove(db().string() + ".loop");

  // A file where the application's folder should be: there is no database.
  std::filesystem::remove_all(db().parent_path());
  { std::ofstream(db().parent_path()) << "x"; }
  // The lookup now fails because a parent is not a directory, which is a different error from a
  // missing file but also counts as no database.
  EXPECT_EQ(call("list_received", R"({"limit":1})"), "[]");
  EXPECT_EQ(call("pending_to_phone", "{}"), "0");
}

}  // namespace
}  // namespace zunda
