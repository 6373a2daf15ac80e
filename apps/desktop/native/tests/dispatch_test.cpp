// The dispatcher through JSON text in and JSON text out: the command table, the
// argument kinds and their texts, the replies of the state commands and the
// envelope every reply travels in.
#include "app/dispatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/app_context.h"
#include "app/app_state.h"
#include "app/startup.h"
#include "json/json.h"
#include "poison.h"
#include "temp_home.h"
#include "test_context.h"

namespace zunda {
namespace {

const AppContext& context() { return testing::test_context(); }

// The tests speak to the dispatcher only in text, and call folds success and failure into one
// string so that a single comparison covers both. The calls of one test share state and sync,
// which lets a test place a session there directly and then read it back through a command.
class Dispatch : public ::testing::Test {
 protected:
  // The value's JSON text, or "error: " and the error text.
  std::string call(std::string_view name, std::string_view args) {
    AppHandle app{state, sync, context()};
    auto r = dispatch_command(app, name, args);
    return r ? *r : "error: " + r.error();
  }

  // Members are destroyed in reverse order, so the temporary folder is still there while the state
  // objects go away.
  testing::TempHome home;
  AppState state;
  SyncState sync;
};

struct Case {
  const char* name;
  const char* args;
  const char* reply;
};

TEST_F(Dispatch, AnswersTheTableWithItsArgumentTexts) {
  // The argument checks run in parameter order and stop at the first failure, so payloadType 1 is
  // reported and the equally wrong push 0 is not. A number must be written as an integer: 20000.0
  // and 2e4 are refused although their value is whole, and the message shows both as 20000.0.
  // 4294967296 is 2^32, one more than u32 holds. Keys that a command does not take, such as app,
  // state or sync, are ignored.
  const Case cases[] = {
      {"app_version", "{}", R"("0.1.2")"},
      {"app_version", R"({"app":1,"state":2,"sync":3})", R"("0.1.2")"},
      // Names are exact: case, an extra letter, a blank, a prefix.
      {"App_version", "{}", "error: Command App_version not found"},
      {"app_versionx", "{}", "error: Command app_versionx not found"},
      {"app_version ", "{}", "error: Command app_version  not found"},
      {"list_receive", "{}", "error: Command list_receive not found"},
      {"", "{}", "error: Command  not found"},
      // Missing keys: the first in parameter order is the one reported.
      {"save_local_item", R"({"payloadType":"supplier","payloadJson":"{}"})",
       "error: invalid args `push` for command `save_local_item`: command save_local_item missing required key push"},
      {"save_local_item", "{}",
       "error: invalid args `payloadType` for command `save_local_item`: command save_local_item missing required key payloadType"},
      {"save_download", "{}",
       "error: invalid args `name` for command `save_download`: command save_download missing required key name"},
      {"start_pairing", R"({"Host":"127.0.0.1"})",
       "error: invalid args `host` for command `start_pairing`: command start_pairing missing required key host"},
      {"list_received", "[]",
       "error: invalid args `limit` for command `list_received`: command list_received missing required key limit"},
      // Types and values.
      {"forget_phone", R"({"deviceId":5})",
       "error: invalid args `deviceId` for command `forget_phone`: invalid type: integer `5`, expected a string"},
      {"forget_phone", R"({"deviceId":[]})",
       "error: invalid args `deviceId` for command `forget_phone`: invalid type: sequence, expected a string"},
      {"list_received", R"({"limit":-1})",
       "error: invalid args `limit` for command `list_received`: invalid value: integer `-1`, expected u32"},
      {"list_received", R"({"limit":4294967296})",
       "error: invalid args `limit` for command `list_received`: invalid value: integer `4294967296`, expected u32"},
      {"list_received", R"({"limit":20000.0})",
       "error: invalid args `limit` for command `list_received`: invalid type: floating point `20000.0`, expected u32"},
      {"list_tax_history", R"({"limit":2e4})",
       "error: invalid args `limit` for command `list_tax_history`: invalid type: floating point `20000.0`, expected u32"},
      {"list_tax_history", R"({"limit":"5"})",
       "error: invalid args `limit` for command `list_tax_history`: invalid type: string \"5\", expected u32"},
      {"list_tax_history", R"({"limit":true})",
       "error: invalid args `limit` for command `list_tax_history`: invalid type: boolean `true`, expected u32"},
      {"list_tax_history", R"({"limit":null})",
       "error: invalid args `limit` for command `list_tax_history`: invalid type: null, expected u32"},
      {"list_tax_history", R"({"limit":{}})",
       "error: invalid args `limit` for command `list_tax_history`: invalid type: map, expected u32"},
      {"save_local_item", R"({"payloadType":"supplier","payloadJson":"{}","push":"true"})",
       "error: invalid args `push` for command `save_local_item`: invalid type: string \"true\", expected a boolean"},
      {"save_local_item", R"({"payloadType":1,"push":0})",
       "error: invalid args `payloadType` for command `save_local_item`: invalid type: integer `1`, expected a string"},
      {"delete_tax_snapshot", R"({"id":null})",
       "error: invalid args `id` for command `delete_tax_snapshot`: invalid type: null, expected a string"},
      {"reveal_in_folder", R"({"path":{"a":1}})",
       "error: invalid args `path` for command `reveal_in_folder`: invalid type: map, expected a string"},
      // A request whose arguments are bytes, not a JSON object.
      {"start_pairing", "\x01\x02",
       "error: invalid args `host` for command `start_pairing`: command start_pairing expected a value for key host "
       "but the IPC call used a bytes payload"},
      // The commands with no argument of the page never look at them.
      {"pairing_status", "\x01\x02", "null"},
      // Limits at the edges of u32 pass; a repeated key keeps its last value.
      {"list_received", R"({"limit":4294967295})", "[]"},
      {"list_received", R"({"limit":0})", "[]"},
      {"list_received", R"({"limit":-1,"limit":7})", "[]"},
      {"list_tax_history", R"({"limit":100000})", "[]"},
      {"pending_to_phone", R"({"sync":null})", "0"},
      {"pairing_status", R"({"state":{"x":1}})", "null"},
      {"stop_pairing", "{}", "null"},
      {"sync_status", R"({"sync":1})", R"({"activo":false,"estado":null,"telefonos":[]})"},
      // The body's own reader texts pass through unchanged.
      {"save_local_item", R"({"payloadType":"supplier","payloadJson":"{","push":false})",
       "error: EOF while parsing an object at line 1 column 1"},
      {"save_tax_snapshot", R"({"rowJson":"[1]"})", "error: invalid type: integer `1`, expected a string at line 1 column 2"},
  };
  // The cases run against one fixture, so a command added here that leaves something in the state
  // or the database would change the replies after it, and one that opens the database for writing
  // would break the check at the end.
  for (const auto& c : cases) {
    EXPECT_EQ(call(c.name, c.args), c.reply) << c.name << " " << c.args;
  }
  // Nothing above created the database: failed arguments and listings never do.
  auto db = database_path(context());
  // The path has to be valid before it is dereferenced; a failure to work it out ends the test
  // here.
  ASSERT_TRUE(db);
  EXPECT_FALSE(std::filesystem::exists(*db));
}

TEST_F(Dispatch, ANulInsideANameIsPartOfIt) {
  using namespace std::string_literals;
  // The s suffix keeps the bytes after a NUL. As a plain literal the first name would end at the
  // NUL and be the valid command app_version, and the test would prove nothing. The reply has to
  // repeat the name whole, NUL included.
  for (const std::string& name : {"app_version\0zzz"s, "list_received\0"s, "\0app_version"s}) {
    EXPECT_EQ(call(name, R"({"limit":5})"), "error: Command " + name + " not found");
  }
}

TEST_F(Dispatch, AnOptionalTextMissingOrNullReachesTheBody) {
  // Only the kind of reply matters here: a missing key, a null and a text must all get past the
  // argument check. What the command then does with them is left to its own tests.
  for (const char* args : {"{}", R"({"deviceId":null})", R"({"deviceId":"0123456789abcdef"})"}) {
    const std::string reply = call("forget_phone", args);
    // rfind from position 0 can match only at the start, so npos means that the reply does not
    // begin with this text.
    EXPECT_EQ(reply.rfind("error: invalid args", 0), std::string::npos) << args << " " << reply;
  }
}

TEST_F(Dispatch, ReportsAHeldPairingSessionAndDropsItOnStop) {
  // The test keeps its own pointer to the shared part, so it can change the status behind the
  // handle and still read the cancel flag after stop_pairing has dropped the handle.
  auto shared = std::make_shared<PairingShared>();
  (void)shared->status.with([](PairingStatus& s) { s = PairingStatus{"error", 3, 1, "cancelado \"x\""}; });
  // with runs the function on the guarded value and reports whether it could. The assertion makes
  // sure that the session is really in place before the replies are compared.
  ASSERT_TRUE(state.pairing.with([&](std::optional<PairingHandle>& h) { h.emplace("{\"qr\":1}", shared); }));
  // The quotes inside the error text must come out escaped, and the numbers 3 and 1 appear as
  // received and sent, in the order of the initializer.
  EXPECT_EQ(call("pairing_status", "{}"), R"({"phase":"error","received":3,"sent":1,"error":"cancelado \"x\""})");
  (void)shared->status.with([](PairingStatus& s) { s = PairingStatus{"waiting", 0, 0, std::nullopt}; });
  // The status is read afresh on each call: the same handle now shows the new phase, and an absent
  // error is written as null instead of being left out.
  EXPECT_EQ(call("pairing_status", "{}"), R"({"phase":"waiting","received":0,"sent":0,"error":null})");
  // Asking for the status must not cancel anything. The flag turns true only with stop_pairing,
  // which also empties the slot, so the last status call answers null as if there had been no
  // session.
  EXPECT_FALSE(shared->cancel.load());
  EXPECT_EQ(call("stop_pairing", "{}"), "null");
  EXPECT_TRUE(shared->cancel.load());
  EXPECT_EQ(call("pairing_status", "{}"), "null");
}

TEST_F(Dispatch, ReportsTheReconnectServerStatus) {
  auto shared = std::make_shared<SyncServerShared>();
  (void)shared->status.with([](SyncServerStatus& s) {
    // 18446744073709551615 is 2^64 - 1, the largest 64-bit count. It must be printed digit for
    // digit; passing through a double would round it to 18446744073709551616. The time is text and
    // is handed on as it stands, with its half second.
    s = SyncServerStatus{47822, true, "2026-03-01T10:00:00.5+00:00", std::nullopt, 18446744073709551615ull, 2};
  });
  ASSERT_TRUE(sync.server.with([&](std::optional<SyncServerHandle>& h) { h.emplace(shared); }));
  // activo is true because a handle is present; with none, the table test above expects false and
  // a null estado. The list of phones is empty because this test pairs none.
  EXPECT_EQ(call("sync_status", "{}"),
            R"({"activo":true,"estado":{"port":47822,"connected":true,"lastSyncAt":"2026-03-01T10:00:00.5+00:00",)"
            R"("lastError":null,"received":18446744073709551615,"sent":2},"telefonos":[]})");
}

TEST_F(Dispatch, APoisonedStateAnswersEstadoBloqueado) {
  // Both guarded values are poisoned, since the pairing commands depend on one and sync_status on
  // the other. A command has to turn the failed access into an error reply instead of throwing or
  // answering as if nothing were held.
  testing::poison(state.pairing);
  testing::poison(sync.server);
  for (const char* name : {"pairing_status", "stop_pairing", "sync_status"})
    EXPECT_EQ(call(name, "{}"), "error: estado bloqueado") << name;
  // This one is called apart from the loop because it needs a host. With {} it would stop at the
  // missing key and never reach the poisoned state.
  EXPECT_EQ(call("start_pairing", R"({"host":"127.0.0.1"})"), "error: estado bloqueado");
}

// The window and the test host wrap every reply in one envelope; an error text
// with bytes that are not UTF-8 still gives valid JSON.
TEST(ReplyEnvelope, IsValidJsonForEveryErrorText) {
  // This local type hides the Case above, because here the input is a Result and not a command
  // with its arguments.
  struct Case { Result<std::string> reply; const char* text; };
  // A value is already JSON and goes in as it is, unquoted, while an error is plain text and has
  // to be escaped. In the last case FF can never occur in UTF-8 and C3 lacks the byte that should
  // follow it, so each becomes a U+FFFD of its own.
  const Case cases[] = {
      {std::string(R"({"a":[1,2]})"), R"({"ok":true,"value":{"a":[1,2]}})"},
      {std::string("null"), R"({"ok":true,"value":null})"},
      {fail("dijo \"no\"\n"), R"({"ok":false,"error":"dijo \"no\"\n"})"},
      {fail("carpeta \xFF\xC3"), "{\"ok\":false,\"error\":\"carpeta \xEF\xBF\xBD\xEF\xBF\xBD\"}"},
  };
  for (const Case& c : cases) {
    const std::string text = reply_envelope(c.reply);
    EXPECT_EQ(text, c.text);
    // Matching the expected text does not prove that the text is JSON, so it is also parsed; this
    // would catch a mistake in the expectation itself.
    EXPECT_TRUE(json::parse(text)) << text;
  }
}

}  // namespace
}  // namespace zunda
