/*
 * Exercises saving an item made on the desktop and the queue that carries it to the phone. A save
 * checks its input, keeps the item in received_items and, when push is set, also writes its
 * envelope to outbox, where it stays pending until mark_delivered names its transferId. The tests
 * act through the store and then read the same file through a separate RawDb connection, so they
 * see what is in the file itself. The later tests run saves through Store::save_item_at, which
 * takes a path instead of an open store, and expect the same rows and refusals.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "../support/temp_dir.h"
#include "open_store.h"
#include "raw_db.h"
#include "store/envelope.h"
#include "store/store.h"

namespace zunda {
namespace {

using testing::RawDb;
using testing::TempDir;

class Outbox : public testing::OpenStoreTest {
 protected:
  // The text must be valid JSON, because the parse result is unwrapped without a check.
  static json::Value payload(const std::string& text) { return json::parse(text).value(); }
};

// The order is: known type, type allowed to be pushed, payload an object, id a non-empty string.
// Several cases break more than one rule to pin this down: "proveedor" with "[]" and push fails on
// the type, and "invoice_capture" with 7 and push fails on the push rule before its payload is
// looked at.
TEST_F(Outbox, ChecksRunInTheirOrder) {
  const struct {
    const char* type;
    const char* payload;
    bool push;
    const char* error;
  } cases[] = {
      {"proveedor", R"({"id":"a"})", false, "payloadType no soportado"},
      {"proveedor", "[]", true, "payloadType no soportado"},
      {"supplier", R"({"id":"a"})", true, "solo la agenda y los perfiles se envían al teléfono"},
      {"invoice_capture", "7", true, "solo la agenda y los perfiles se envían al teléfono"},
      {"supplier", "[]", false, "payload inválido"},
      {"organizer_item", "null", true, "payload inválido"},
      {"supplier", R"({"name":"x"})", false, "falta id"},
      {"supplier", R"({"id":7})", false, "falta id"},
      {"tax_profile", R"({"id":""})", true, "falta id"},
  };
  for (const auto& c : cases) {
    Result<std::string> r = store().save_item(c.type, payload(c.payload), c.push);
    ASSERT_FALSE(r) << c.type << " " << c.payload;
    EXPECT_EQ(r.error(), c.error) << c.type << " " << c.payload;
  }
  RawDb db(path_);
  // The counts of both tables are added, so a single zero shows that no refused save left a row in
  // either.
  EXPECT_EQ(db.one("SELECT (SELECT count(*) FROM received_items) + (SELECT count(*) FROM outbox)"), "0");
}

// The transferId is built as local:type:id:updatedAt. Without an updatedAt the last part is empty
// but its colon stays, which gives "local:supplier:abc:". The payload is kept with its keys sorted
// at every level, so "z" moves behind "id" and "y" behind "b".
TEST_F(Outbox, ASavedItemIsAnEnvelopeOfTheDesktop) {
  Result<std::string> id = store().save_item("supplier", payload(R"({"id":"abc","z":1,"a":{"y":2,"b":3}})"), false);
  ASSERT_TRUE(id) << id.error();
  EXPECT_EQ(*id, "local:supplier:abc:");
  EXPECT_EQ(*store().count_pending(), 0);
  auto items = store().list_received(10);
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ((*items)[0].source_device_id, "desktop");
  EXPECT_EQ((*items)[0].payload_json, R"({"a":{"b":3,"y":2},"id":"abc","z":1})");
  EXPECT_EQ((*items)[0].transfer_id, *id);

  // A colon inside the id is not escaped, and an updatedAt that is empty or not a string counts as
  // absent.
  const struct {
    const char* payload;
    const char* transfer_id;
  } ids[] = {{R"({"id":"a:b","updatedAt":"2026-01-01T00:00:00.000Z"})", "local:calculation:a:b:2026-01-01T00:00:00.000Z"},
             {R"({"id":"q","updatedAt":""})", "local:calculation:q:"},
             {R"({"id":"r","updatedAt":5})", "local:calculation:r:"}};
  for (const auto& c : ids) EXPECT_EQ(store().save_item("calculation", payload(c.payload), false).value(), c.transfer_id);
}

TEST_F(Outbox, PushQueuesTheSameEnvelopeThatIsKept) {
  Result<std::string> id = store().save_item("organizer_item", payload(R"({"id":"n1","updatedAt":"u1"})"), true);
  ASSERT_TRUE(id) << id.error();
  EXPECT_EQ(*store().count_pending(), 1);
  auto pending = store().pending_envelopes();
  ASSERT_TRUE(pending);
  ASSERT_EQ(pending->size(), 1u);
  const json::Object& envelope = (*pending)[0].object();
  // The exact list of keys is compared, so a member added to or dropped from the envelope fails
  // here. The expected names stand in sorted order, which is how the object is walked.
  std::vector<std::string> keys;
  for (const auto& [key, value] : envelope) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"createdAt", "payload", "payloadType", "protocolVersion",
                                             "sourceDeviceId", "transferId"}));
  EXPECT_EQ(envelope.find("transferId")->string(), "local:organizer_item:n1:u1");
  EXPECT_EQ(envelope.find("sourceDeviceId")->string(), "desktop");
  EXPECT_EQ(envelope.find("protocolVersion")->as_i64(), 1);
  RawDb db(path_);
  EXPECT_EQ(db.one("SELECT transfer_id FROM received_items"), "local:organizer_item:n1:u1");
  EXPECT_EQ(db.one("SELECT delivered_at IS NULL FROM outbox"), "1");
  // Written in the one form every envelope here has, around the payload exactly as kept.
  const std::string text = db.one("SELECT envelope_json FROM outbox");
  // Parsing and writing again must give back the same bytes. That holds only if the stored text
  // already has the writer's key order and spacing.
  EXPECT_EQ(text, json::write(json::parse(text).value()));
  EXPECT_EQ(json::write(*envelope.find("payload")), db.one("SELECT payload_json FROM received_items"));
}

// The two tables treat a repeated transferId differently. received_items keeps v 1 from the first
// save, while the second pushed save replaces the outbox row, so v 2 is what the phone would
// fetch.
TEST_F(Outbox, SavingAgainUnderTheSameTransferIdKeepsTheFirstItemButQueuesTheNewEnvelope) {
  ASSERT_TRUE(store().save_item("tax_profile", payload(R"({"id":"p","updatedAt":"u","v":1})"), true));
  // The first envelope is delivered before the second save, so the pending count of 1 further down
  // shows that queuing again also clears the delivered mark.
  ASSERT_EQ(store().mark_delivered(std::vector<std::string>{"local:tax_profile:p:u"}).value(), 1u);
  Result<std::string> again = store().save_item("tax_profile", payload(R"({"id":"p","updatedAt":"u","v":2})"), true);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, "local:tax_profile:p:u");
  RawDb db(path_);
  EXPECT_EQ(db.one("SELECT payload_json FROM received_items"), R"({"id":"p","updatedAt":"u","v":1})");
  EXPECT_EQ(*store().count_pending(), 1);
  auto pending = store().pending_envelopes();
  ASSERT_EQ(pending->size(), 1u);
  EXPECT_EQ((*pending)[0].object().find("payload")->object().find("v")->as_i64(), 2);

  // Without push an earlier queued envelope stays as it was.
  ASSERT_TRUE(store().save_item("tax_profile", payload(R"({"id":"p","updatedAt":"u","v":3})"), false));
  // v is still 2 after the save of v 3: a save without push does not touch the outbox row, even
  // though one exists under its transferId.
  EXPECT_EQ(store().pending_envelopes()->at(0).object().find("payload")->object().find("v")->as_i64(), 2);
}

// The updatedAt is part of the transferId, so two versions of one item are two rows in both tables
// and neither replaces the other.
TEST_F(Outbox, EveryVersionIsFetchedOldestFirstUntilConfirmed) {
  ASSERT_TRUE(store().save_item("workspace_profile", payload(R"({"id":"w","updatedAt":"1"})"), true));
  // The pause gives the two envelopes different queue times, so the expected order does not hang
  // on a tie.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(store().save_item("workspace_profile", payload(R"({"id":"w","updatedAt":"2"})"), true));
  EXPECT_EQ(*store().count_received(), 2);
  auto fetch = [&] {
    std::string ids;
    // The list is held in a named variable because a range-for directly over a value taken from a
    // temporary Result could, before C++23, read from an object already destroyed.
    const std::vector<json::Value> pending = store().pending_envelopes().value();
    for (const auto& e : pending) ids += e.object().find("transferId")->string() + " ";
    return ids;
  };
  EXPECT_EQ(fetch(), "local:workspace_profile:w:1 local:workspace_profile:w:2 ");
  EXPECT_EQ(fetch(), "local:workspace_profile:w:1 local:workspace_profile:w:2 ");  // fetching marks nothing

  // The result counts rows newly marked. The repeated id counts once and the unknown "nada" not at
  // all, which gives 1; a second call finds nothing left to mark and gives 0.
  const std::vector<std::string> twice = {"local:workspace_profile:w:1", "local:workspace_profile:w:1", "nada"};
  EXPECT_EQ(store().mark_delivered(twice).value(), 1u);
  EXPECT_EQ(store().mark_delivered(twice).value(), 0u);
  EXPECT_EQ(store().mark_delivered(std::vector<std::string>{}).value(), 0u);
  EXPECT_EQ(fetch(), "local:workspace_profile:w:2 ");
  EXPECT_EQ(*store().count_pending(), 1);

  // Queuing the delivered version 1 again makes it pending with a new queue time, so it now comes
  // after version 2 although its updatedAt is lower.
  ASSERT_TRUE(store().save_item("workspace_profile", payload(R"({"id":"w","updatedAt":"1"})"), true));
  EXPECT_EQ(fetch(), "local:workspace_profile:w:2 local:workspace_profile:w:1 ");
}

TEST_F(Outbox, ARowThatNoLongerReadsIsLeftOutButStillCounted) {
  EXPECT_TRUE(store().pending_envelopes()->empty());
  ASSERT_TRUE(store().save_item("organizer_item", payload(R"({"id":"a"})"), true));
  RawDb db(path_);
  // Written past the store, since a save would not produce text that does not parse. The fetch
  // skips this row without failing, yet count_pending counts it, so the two numbers can differ.
  db.exec("INSERT INTO outbox VALUES('broken','{no es json','2026-01-01T00:00:00+00:00',NULL)");
  auto pending = store().pending_envelopes();
  ASSERT_TRUE(pending);
  ASSERT_EQ(pending->size(), 1u);
  EXPECT_EQ(*store().count_pending(), 2);
}

// The room covers the envelopes and the commas between them: 40 + 1 + 59 is exactly 100. With
// sizes 40, 70 and 30 the fetch stops at the second, although the third would fit. An envelope of
// 101 could not fit even alone, so it is skipped and the two behind it, 30 + 1 + 60 = 91, are
// taken.
TEST_F(Outbox, AFetchWithARoomTakesTheOldestEnvelopesThatFitIt) {
  // The envelopes' written sizes, oldest first, and what a fetch with room 100 takes.
  const struct {
    std::vector<std::size_t> sizes;
    std::vector<std::string> taken;
  } cases[] = {
      {{40, 59}, {"e0", "e1"}},         // a comma between the two: exactly 100
      {{40, 60}, {"e0"}},               // one byte more: the second waits
      {{100}, {"e0"}},
      {{40, 70, 30}, {"e0"}},           // nothing overtakes an older one that waits
      {{101, 30, 60}, {"e1", "e2"}},    // one no fetch can carry is passed over
      {{}, {}},
  };
  for (const auto& c : cases) {
    RawDb db(path_);
    // The cases share one file, so each starts by emptying the queue.
    db.exec("DELETE FROM outbox");
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      const std::string id = "e" + std::to_string(i);
      const std::string tail = R"(","transferId":")" + id + R"("})";
      // Pads the envelope to the exact size asked for. The opening {"pad":" takes 8 bytes and the
      // tail with a two-character id takes 20, so size 40 gets 12 x's. A size below 28 would wrap
      // around in the unsigned subtraction.
      const std::string text = R"({"pad":")" + std::string(c.sizes[i] - 8 - tail.size(), 'x') + tail;
      // The index becomes the last digit of the seconds, which sets the age order; it must stay
      // below 10 for the stamp to keep its form.
      db.exec("INSERT INTO outbox VALUES('" + id + "','" + text + "','2026-01-01T00:00:0" + std::to_string(i) +
              "+00:00',NULL)");
    }
    const std::vector<json::Value> fetched = store().pending_envelopes(100).value();
    std::vector<std::string> taken;
    for (const json::Value& e : fetched) taken.push_back(e.object().find("transferId")->string());
    EXPECT_EQ(taken, c.taken) << ::testing::PrintToString(c.sizes);
    EXPECT_EQ(store().pending_envelopes().value().size(), c.sizes.size());  // without a room, every one
  }
}

TEST_F(Outbox, APayloadAtTheReadersDepthLimitCannotBeWrapped) {
  // The envelope adds one level to the payload's own nesting.
  auto nested = [](int depth) {
    // The object itself is the first level and depth - 1 arrays follow, so nested(3) gives
    // {"id":"d","x":[[0]]}.
    std::string text = R"({"id":"d","x":)";
    for (int i = 1; i < depth; ++i) text += "[";
    text += "0";
    for (int i = 1; i < depth; ++i) text += "]";
    return text + "}";
  };
  // A payload 127 levels deep still parses by itself, but its envelope would have 128 and is
  // refused. With 126 the envelope has 127 and the save goes through.
  Result<json::Value> deepest = json::parse(nested(127));
  ASSERT_TRUE(deepest) << deepest.error();
  Result<std::string> refused = store().save_item("supplier", *deepest, false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "sobre inválido");
  EXPECT_TRUE(store().save_item("supplier", json::parse(nested(126)).value(), false));
}

// A save on a store of its own, as each command makes it.
class SaveOnItsOwnStore : public Outbox {
 public:
  using Saver = Result<std::string> (SaveOnItsOwnStore::*)(const char*, const char*, bool);
  // Has the same signature as on_its_own, so a test can run one sequence of saves through either
  // by way of a Saver pointer.
  Result<std::string> on_open_store(const char* type, const char* text, bool push) {
    return store().save_item(type, payload(text), push);
  }
  // SetUp has already created a complete file at path_, so a test that wants this call to create
  // or upgrade the file must first close the store and remove or replace that file.
  Result<std::string> on_its_own(const char* type, const char* text, bool push) {
    return Store::save_item_at(path_, type, payload(text), push);
  }
  // What was kept and queued, less the moments it was done.
  std::vector<std::string> kept() {
    RawDb db(path_);
    std::vector<std::string> rows = db.rows(
        "SELECT transfer_id, payload_type, source_device_id, payload_json FROM received_items ORDER BY transfer_id");
    // The time stamp inside the envelope is cut out and delivered_at is reduced to whether it is
    // null, because the raw values would differ between two runs. Outbox rows follow the received
    // ones, so a pushed item gives two entries.
    for (const std::string& row :
         db.rows("SELECT transfer_id, json_remove(envelope_json, '$.createdAt'), delivered_at IS NULL FROM outbox "
                 "ORDER BY transfer_id"))
      rows.push_back(row);
    return rows;
  }
};

TEST_F(SaveOnItsOwnStore, RefusesBeforeTheFileIsTouchedAndOtherwiseMakesIt) {
  // The parent folder does not exist either, so its absence after the refusals shows that not even
  // a folder was made.
  const std::filesystem::path missing = dir_ / "nuevo" / "zunda-redirazora.db";
  for (const auto& [type, text, push, error] :
       {std::tuple{"proveedor", R"({"id":"a"})", false, "payloadType no soportado"},
        std::tuple{"supplier", R"({"id":"a"})", true, "solo la agenda y los perfiles se envían al teléfono"},
        std::tuple{"supplier", R"({"name":"x"})", false, "falta id"}}) {
    Result<std::string> refused = Store::save_item_at(missing, type, payload(text), push);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), error);
  }
  EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));  // refused before the file is touched

  ASSERT_TRUE(Store::save_item_at(missing, "organizer_item", payload(R"({"id":"n1","updatedAt":"u1"})"), true));
  RawDb db(missing);
  EXPECT_EQ(db.one("PRAGMA user_version"), "3");
  EXPECT_EQ(db.one("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), "4");
  // The join returns a row only if the transferId is in both tables.
  EXPECT_EQ(db.one("SELECT transfer_id FROM received_items JOIN outbox USING (transfer_id)"), "local:organizer_item:n1:u1");
  struct stat file {};
  ASSERT_EQ(::stat(missing.c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 0777, 0600u);
}

TEST_F(SaveOnItsOwnStore, APushedItemThatNoLineCanCarryIsRefusedAndNothingIsKept) {
  // The envelope of an agenda item with an empty text, less its time stamp.
  ASSERT_TRUE(on_its_own("organizer_item", R"({"id":"n0","texto":""})", true));
  RawDb db(path_);
  // Measures the fixed part of the envelope instead of hard-coding it. The ids used below have two
  // characters like "n0", so this size holds for them too.
  const std::size_t bare = db.one("SELECT envelope_json FROM outbox").size() -
                           db.one("SELECT json_extract(envelope_json, '$.createdAt') FROM outbox").size();
  // Both tables are emptied so that the checks of kept() below see only what the refused saves
  // might leave.
  db.exec("DELETE FROM outbox; DELETE FROM received_items");
  // A stamp takes 25 to 35 bytes, as its fraction of a second needs.
  const auto item = [&](const char* id, std::size_t stamp, std::ptrdiff_t beyond) {
    // Chooses the text length so that an envelope with a stamp of the given size is exactly the
    // limit plus beyond.
    const std::size_t text = kMaxQueuedEnvelopeBytes - bare - stamp + beyond;
    return R"({"id":")" + std::string(id) + R"(","texto":")" + std::string(text, 'x') + R"("})";
  };
  // The stamp's length is not known in advance, so each item assumes the worst case for its
  // purpose. The largest fits even with a 35-byte stamp, and the other is a byte over even with a
  // 25-byte one.
  const std::string largest = item("n1", 35, 0), too_large = item("n2", 25, 1);
  for (Saver save : {&SaveOnItsOwnStore::on_its_own, &SaveOnItsOwnStore::on_open_store}) {
    Result<std::string> refused = (this->*save)("organizer_item", too_large.c_str(), true);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "el elemento es demasiado grande para enviarlo al teléfono");
    EXPECT_TRUE(kept().empty());
  }
  ASSERT_TRUE(on_its_own("organizer_item", largest.c_str(), true));
  // The stamp may be shorter than 35 bytes, so the size can fall below the limit. SQLite's
  // length() counts characters, which equals bytes here as the text is ASCII.
  EXPECT_LE(std::stoull(db.one("SELECT length(envelope_json) FROM outbox")), kMaxQueuedEnvelopeBytes);
  // Not queued, it never goes to the phone, and is kept.
  ASSERT_TRUE(on_its_own("organizer_item", too_large.c_str(), false));
  EXPECT_EQ(db.one("SELECT count(*) FROM received_items"), "2");
  EXPECT_EQ(db.one("SELECT count(*) FROM outbox"), "1");
}

TEST_F(SaveOnItsOwnStore, GivesTheSameRowsAsASaveOnAnOpenStore) {
  const auto save_all = [this](Saver save) {
    EXPECT_TRUE((this->*save)("organizer_item", R"({"id":"n1","updatedAt":"u1","t":"Cita"})", true));
    EXPECT_TRUE((this->*save)("supplier", R"({"z":1,"id":"s1"})", false));
    // Has the same transferId as the first save but another text, so the comparison also covers a
    // repeated save.
    EXPECT_TRUE((this->*save)("organizer_item", R"({"id":"n1","updatedAt":"u1","t":"Otra"})", true));
    return kept();
  };
  const std::vector<std::string> on_open_store = save_all(&SaveOnItsOwnStore::on_open_store);
  // The store is closed before its file is removed, so the second run starts from no file at all.
  store_.reset();
  std::filesystem::remove(path_);
  EXPECT_EQ(save_all(&SaveOnItsOwnStore::on_its_own), on_open_store);
  EXPECT_EQ(on_open_store.size(), 3u);  // the second version of n1 is only queued
}

// The first script builds a version 1 file by hand. The second takes a complete file marked 3 and
// drops an index, so the version number alone cannot tell that something is missing.
TEST_F(SaveOnItsOwnStore, AnOlderOrIncompleteFileGrowsBeforeTheSave) {
  for (const char* script :
       {"CREATE TABLE received_items (transfer_id TEXT PRIMARY KEY, payload_type TEXT NOT NULL, source_device_id "
        "TEXT NOT NULL, created_at TEXT NOT NULL, received_at TEXT NOT NULL, payload_json TEXT NOT NULL, content_hash "
        "TEXT); CREATE TABLE outbox (transfer_id TEXT PRIMARY KEY, envelope_json TEXT NOT NULL, created_at TEXT NOT "
        "NULL, delivered_at TEXT); INSERT INTO received_items VALUES('t1','supplier','phone','c','r','{}',NULL); "
        "PRAGMA user_version = 1;",
        "DROP INDEX idx_items_received_at; INSERT INTO received_items VALUES('t1','supplier','phone','c','r','{}',"
        "NULL);"}) {
    store_.reset();
    std::filesystem::remove(path_);
    // The DROP script needs the full schema to be there first; the other one creates its own
    // tables.
    if (std::string_view(script).starts_with("DROP")) {
      ASSERT_TRUE(Store::open(path_));
    }
    // The temporary connection closes at the end of this statement, before the save opens the
    // file.
    RawDb(path_).exec(script);
    ASSERT_TRUE(on_its_own("tax_profile", R"({"id":"p","updatedAt":"u"})", true)) << script;
    RawDb db(path_);
    EXPECT_EQ(db.one("PRAGMA user_version"), "3");
    EXPECT_EQ(db.one("SELECT count(*) FROM sqlite_master WHERE name IN ('trusted_devices', 'idx_items_received_at')"),
              "2");
    // The row from before the upgrade is still there beside the new one.
    EXPECT_EQ(db.rows("SELECT transfer_id FROM received_items ORDER BY 1"),
              (std::vector<std::string>{"local:tax_profile:p:u", "t1"}));
    EXPECT_EQ(db.one("SELECT transfer_id FROM outbox"), "local:tax_profile:p:u");
  }
}

TEST_F(SaveOnItsOwnStore, TheItemAndItsPlaceInTheOutboxAreOneWrite) {
  // Makes the second of the two inserts fail. If they were not in one transaction, the item would
  // stay in received_items without ever being queued. The trigger is stored in the file, so it
  // applies to both ways of saving.
  RawDb(path_).exec("CREATE TRIGGER cerrada BEFORE INSERT ON outbox BEGIN SELECT RAISE(ABORT, 'cola cerrada'); END;");
  for (Saver save : {&SaveOnItsOwnStore::on_open_store, &SaveOnItsOwnStore::on_its_own}) {
    Result<std::string> failed = (this->*save)("organizer_item", R"({"id":"n1","updatedAt":"u1"})", true);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "cola cerrada");
    EXPECT_TRUE(kept().empty());
    // The store's lock went with the failure: the next write goes through.
    ASSERT_TRUE((this->*save)("supplier", R"({"id":"s1"})", false));
    // Empties the table so that the next way of saving also starts from nothing.
    RawDb(path_).exec("DELETE FROM received_items");
  }
}

TEST_F(SaveOnItsOwnStore, WaitsForAnotherWriterWithinTheBusyTimeout) {
  store_.reset();
  RawDb other(path_);
  // Holds the file locked for about 300 ms, so the save must wait and retry instead of failing at
  // once.
  other.exec("BEGIN EXCLUSIVE");
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.exec("COMMIT");
  });
  Result<std::string> saved = on_its_own("organizer_item", R"({"id":"n1","updatedAt":"u1"})", true);
  // Joined before the assertion: a failed ASSERT returns from the test, and destroying a thread
  // that is still joinable ends the program.
  release.join();
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(kept().size(), 2u);
}

}  // namespace
}  // namespace zunda
