// The phone-link commands through the dispatcher, with the real setup step and
// our test phone over 127.0.0.1: pairing from the payload the page gets, the
// agenda queued by save_local_item, reconnecting, forgetting, and the states.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "app/dispatch.h"
#include "json/json.h"
#include "app/startup.h"
#include "phone_flows.h"
#include "platform/socket.h"
#include "poison.h"
#include "temp_home.h"
#include "test_context.h"

namespace zunda {
namespace {

using namespace std::chrono_literals;

// Calls the link commands by name with JSON arguments while a test phone in the same process talks
// to them over loopback. The usual path is setup_sync_server, start_pairing, pair_phone with the
// payload, some requests and CLOSE, then resume_phone on the server's port. Sessions go on working
// after a command has returned, so the tests poll with eventually(), ten seconds at most by
// default, before they read counts or phases. A test that leaves out setup_sync_server runs
// without a reconnect port.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds within = 10s) {
  const auto until = std::chrono::steady_clock::now() + within;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

class LinkCommands : public ::testing::Test {
 protected:
  // The reply's JSON text, or "error: " and the error text.
  std::string call(std::string_view name, std::string_view args = "{}") {
    // The handle is new for each call but refers to the fixture's state and sync, so a session
    // started by one command is seen by the next.
    AppHandle app{state, sync, testing::test_context()};
    auto r = dispatch_command(app, name, args);
    return r ? *r : "error: " + r.error();
  }
  // An error reply starts with "error: ", which is not JSON, so it fails the expectation here with
  // its text shown; the caller then gets a default value instead of a crash.
  json::Value call_json(std::string_view name, std::string_view args = "{}") {
    const std::string text = call(name, args);
    auto v = json::parse(text);
    EXPECT_TRUE(v.ok()) << text;
    return v.ok() ? std::move(*v) : json::Value();
  }
  // The payload text that start_pairing answers (a JSON string).
  std::string start_pairing(std::string_view host = "127.0.0.1") {
    // The host is pasted in without escaping, so it must not contain quotes or backslashes.
    json::Value reply = call_json("start_pairing", R"({"host":")" + std::string(host) + R"("})");
    EXPECT_TRUE(reply.is_string()) << json::write(reply);
    return reply.is_string() ? reply.string() : std::string();
  }
  // With no session the reply is null rather than an object, and its JSON text is returned so that
  // a failed comparison can show it.
  std::string phase() {
    json::Value s = call_json("pairing_status");
    return s.is_object() ? s.object().find("phase")->string() : json::write(s);
  }
  // The path is spelled out here instead of being asked of the program, so it has to change
  // together with the program's folder or file name.
  std::filesystem::path db() const {
    return home.root() / "config" / "com.revideduvaravaredirere.zunda.desktop" / "zunda-redirazora.db";
  }
  // Answers 0 when estado is null, that is, when no server is running.
  std::uint16_t server_port() {
    json::Value s = call_json("sync_status");
    const json::Value* estado = s.object().find("estado");
    return estado && estado->is_object() ? static_cast<std::uint16_t>(*estado->object().find("port")->as_u64()) : 0;
  }

  testing::TempHome home;
  AppState state;
  SyncState sync;
};

TEST_F(LinkCommands, WithoutServerOrFileNothingIsCreated) {
  EXPECT_EQ(call("sync_status"), R"({"activo":false,"estado":null,"telefonos":[]})");
  EXPECT_EQ(call("pairing_status"), "null");
  EXPECT_EQ(call("stop_pairing"), "null");
  EXPECT_EQ(call("pairing_status"), "null");
  EXPECT_FALSE(std::filesystem::exists(db()));

  // A pairing opens the store, so the file exists from then on; with no
  // server the phone is told port 0.
  const std::string payload = start_pairing();
  EXPECT_TRUE(std::filesystem::exists(db()));
  auto paired = testing::pair_phone(payload);
  ASSERT_TRUE(paired.ok()) << paired.error();
  EXPECT_EQ(paired->phone.resume_port, 0);
  ASSERT_TRUE(paired->session.link->send("CLOSE", "{}").ok());
  // The session notices CLOSE in its own time, so the phase is polled rather than read once.
  ASSERT_TRUE(eventually([&] { return phase() == "done"; }));
  // The phone list is read even while no server runs.
  json::Value s = call_json("sync_status");
  EXPECT_EQ(json::write(*s.object().find("activo")), "false");
  EXPECT_EQ(s.object().find("telefonos")->array().size(), 1u);
}

TEST_F(LinkCommands, PairsSynchronisesAndForgetsThroughTheCommands) {
  // The server has to be up before the pairing for the phone to be told a real reconnect port;
  // without it the port is 0, as in the test above.
  ASSERT_TRUE(setup_sync_server(testing::test_context(), sync).ok());
  const std::uint16_t port = server_port();
  // Any of the ten ports may be the free one on this machine, so the steps below use the port read
  // back and not a fixed number.
  ASSERT_GE(port, 47821);
  ASSERT_LE(port, 47830);

  // The item is JSON text inside a JSON string, hence the double escaping. With push set it also
  // waits for the phone, which brings pending_to_phone to 1.
  const json::Value queued = call_json(
      "save_local_item",
      R"({"payloadType":"organizer_item","payloadJson":"{\"id\":\"desk-a1\",\"titulo\":\"Pagar ICA\"}","push":true})");
  ASSERT_TRUE(queued.is_string()) << json::write(queued);
  EXPECT_EQ(call("pending_to_phone"), "1");

  const std::string payload = start_pairing();
  // received is already 1 before any phone has connected, because the item saved on this machine
  // counts. After the exchange below it is 2, with tel-1 added, and sent is 1.
  EXPECT_EQ(call("pairing_status"), R"({"phase":"waiting","received":1,"sent":0,"error":null})");
  auto paired = testing::pair_phone(payload);
  ASSERT_TRUE(paired.ok()) << paired.error();
  EXPECT_EQ(paired->phone.resume_port, port);
  testing::PhoneLink& link = *paired->session.link;
  auto pulled = testing::request(link, "PULL", "{}");
  ASSERT_TRUE(pulled.ok()) << pulled.error();
  // The phone gets the item under the transfer id that save_local_item answered, and confirms it
  // by that same id in the next request.
  EXPECT_EQ(testing::pulled_transfer_ids(pulled->payload), std::vector<std::string>{queued.string()});
  ASSERT_TRUE(testing::request(link, "DELIVERED", testing::delivered_json({queued.string()})).ok());
  ASSERT_TRUE(testing::request(link, "DATA", testing::envelope_json("tel-1", "supplier", R"({"id":"p-1"})")).ok());
  ASSERT_TRUE(link.send("CLOSE", "{}").ok());
  ASSERT_TRUE(eventually([&] { return phase() == "done"; }));
  EXPECT_EQ(call("pairing_status"), R"({"phase":"done","received":2,"sent":1,"error":null})");
  EXPECT_EQ(call("pending_to_phone"), "0");

  // Back on the reconnect port, the phone synchronises again.
  auto again = testing::resume_phone("127.0.0.1", port, paired->phone);
  ASSERT_TRUE(again.ok()) << again.error();
  ASSERT_TRUE(again->session.has_value()) << again->reject_reason;
  ASSERT_TRUE(testing::request(*again->session->link, "DATA",
                               testing::envelope_json("tel-2", "supplier", R"({"id":"p-2"})"))
                  .ok());
  ASSERT_TRUE(again->session->link->send("CLOSE", "{}").ok());
  // The resumed sync is finished once lastSyncAt holds text; reading the counts earlier could
  // catch it half-way.
  ASSERT_TRUE(eventually([&] {
    json::Value s = call_json("sync_status");
    return s.object().find("estado")->object().find("lastSyncAt")->is_string();
  }));
  json::Value s = call_json("sync_status");
  const json::Object& estado = s.object().find("estado")->object();
  // estado counts what came in over the reconnect port, here only tel-2, so it says 1 although the
  // store holds three items by now.
  EXPECT_EQ(estado.find("received")->as_u64(), 1u);
  EXPECT_TRUE(estado.find("lastError")->is_null());
  const json::Array& phones = s.object().find("telefonos")->array();
  // Coming back does not add the phone a second time.
  ASSERT_EQ(phones.size(), 1u);
  EXPECT_EQ(phones[0].object().find("deviceId")->string(), paired->phone.device_id);
  EXPECT_TRUE(phones[0].object().find("lastSyncAt")->is_string());
  const std::string listed = call("list_received", R"({"limit":10})");
  // The list holds the items of both connections together with the one saved on this machine.
  for (const char* id : {"tel-1", "tel-2", "desk-a1"}) EXPECT_NE(listed.find(id), std::string::npos) << id;

  EXPECT_EQ(call("forget_phone", R"({"deviceId":")" + paired->phone.device_id + R"("})"), "1");
  auto forgotten = testing::resume_phone("127.0.0.1", port, paired->phone);
  // A refusal is still a completed exchange: the call itself is ok and the answer is in
  // reject_reason.
  ASSERT_TRUE(forgotten.ok()) << forgotten.error();
  EXPECT_EQ(forgotten->reject_reason, "desconocido");
}

TEST_F(LinkCommands, AnOutboxBeyondOneLineReachesThePhoneOverSuccessiveSyncs) {
  ASSERT_TRUE(setup_sync_server(testing::test_context(), sync).ok());
  const std::uint16_t port = server_port();
  // text sets the length of titulo and so, nearly, the size of the whole item. json::quote turns
  // the finished item into a string value for the outer arguments.
  const auto save = [&](const std::string& id, std::size_t text) {
    const std::string payload = R"({"id":")" + id + R"(","updatedAt":"1","titulo":")" + std::string(text, 'x') + R"("})";
    return call("save_local_item", R"({"payloadType":"organizer_item","payloadJson":)" + json::quote(payload) +
                                       R"(,"push":true})");
  };
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  // Alone past what one line can carry: refused, and nothing is kept.
  EXPECT_EQ(save("enorme", 13 * kMiB), "error: el elemento es demasiado grande para enviarlo al teléfono");
  EXPECT_EQ(call("list_received", R"({"limit":10})"), "[]");
  // Two that fit a line each but not together, and a small one queued after them.
  std::vector<std::string> queued;
  // Each 7 MiB item fits a line alone, but the two make 14 MiB, more than the 13 MiB refused
  // above.
  for (const auto& [id, text] : {std::pair{"grande-1", 7 * kMiB}, std::pair{"grande-2", 7 * kMiB}, std::pair{"cita", std::size_t{10}}}) {
    json::Value id_reply = json::parse(save(id, text)).value();
    ASSERT_TRUE(id_reply.is_string()) << json::write(id_reply);
    queued.push_back(id_reply.string());
  }
  EXPECT_EQ(call("pending_to_phone"), "3");

  // The phone closes without pulling anything, so all three items are left for the reconnect
  // server.
  auto paired = testing::pair_phone(start_pairing());
  ASSERT_TRUE(paired.ok()) << paired.error();
  ASSERT_TRUE(paired->session.link->send("CLOSE", "{}").ok());
  ASSERT_TRUE(eventually([&] { return phase() == "done"; }));

  // Each sync pulls what one line holds, confirms it and closes; each completes.
  std::vector<std::vector<std::string>> syncs;
  std::string last_sync;
  // Two rounds are expected. The bound of four makes a queue that never empties end in a failed
  // comparison instead of an endless loop.
  while (call("pending_to_phone") != "0" && syncs.size() < 4) {
    auto resumed = testing::resume_phone("127.0.0.1", port, paired->phone);
    ASSERT_TRUE(resumed.ok()) << resumed.error();
    ASSERT_TRUE(resumed->session.has_value()) << resumed->reject_reason;
    testing::PhoneLink& link = *resumed->session->link;
    auto pulled = testing::request(link, "PULL", "{}");
    ASSERT_TRUE(pulled.ok()) << pulled.error();
    syncs.push_back(testing::pulled_transfer_ids(pulled->payload));
    ASSERT_TRUE(testing::request(link, "DELIVERED", testing::delivered_json(syncs.back())).ok());
    ASSERT_TRUE(link.send("CLOSE", "{}").ok());
    // The time must differ from the one of the round before, or the loop would go on with the old
    // status. last_sync is empty in the first round, so any non-empty text will do there.
    ASSERT_TRUE(eventually([&] {
      const json::Value s = call_json("sync_status");
      const json::Value* at = s.object().find("estado")->object().find("lastSyncAt");
      return at->is_string() && at->string() != last_sync;
    }));
    const json::Value s = call_json("sync_status");
    const json::Object& estado = s.object().find("estado")->object();
    EXPECT_TRUE(estado.find("lastError")->is_null()) << json::write(s);
    last_sync = estado.find("lastSyncAt")->string();
  }
  // cita would have fitted beside grande-1, yet it comes in the second sync behind grande-2: the
  // queue keeps its order and small items do not overtake.
  EXPECT_EQ(syncs, (std::vector<std::vector<std::string>>{{queued[0]}, {queued[1], queued[2]}}));
  EXPECT_EQ(call("pending_to_phone"), "0");
}

TEST_F(LinkCommands, ASecondPairingCancelsTheFirst) {
  const std::string first = start_pairing();
  // Taken before the second start, which puts a new handle in state.pairing; afterwards the first
  // session's status could not be reached through it.
  auto first_shared = *state.pairing.with([](std::optional<PairingHandle>& h) { return h->shared(); });
  const std::string second = start_pairing();
  EXPECT_NE(first, second);
  auto a = testing::read_pairing_qr(first).value();
  auto b = testing::read_pairing_qr(second).value();
  EXPECT_NE(a.pairing_id, b.pairing_id);
  EXPECT_NE(a.port, b.port);
  // The first session closes in its own time, so its kept status is polled, while phase() already
  // answers for the second.
  EXPECT_TRUE(eventually([&] { return first_shared->status.copy_or(PairingStatus{}).phase == "closed"; }));
  EXPECT_EQ(phase(), "waiting");

  // A host that is not of this machine leaves the running session alone.
  const std::string refused = call("start_pairing", R"({"host":"192.0.2.1"})");
  EXPECT_EQ(refused.rfind("error: ", 0), 0u) << refused;
  EXPECT_NE(refused.find("(os error"), std::string::npos) << refused;
  EXPECT_EQ(phase(), "waiting");
  auto second_shared = *state.pairing.with([](std::optional<PairingHandle>& h) { return h->shared(); });

  EXPECT_EQ(call("stop_pairing"), "null");
  // The command answers null at once, although the session may still be closing; only the status
  // kept above shows when it has finished.
  EXPECT_EQ(call("pairing_status"), "null");
  EXPECT_TRUE(eventually([&] { return second_shared->status.copy_or(PairingStatus{}).phase == "closed"; }));
}

TEST_F(LinkCommands, AHostWithANulInsideIsRefusedAndNothingListens) {
  // Cut at the NUL, each would be an address of this machine.
  for (const char* host : {R"(127.0.0.1\u0000x)", R"(127.0.0.1\u0000)", R"(localhost\u0000127.0.0.1)"}) {
    EXPECT_EQ(call("start_pairing", std::string(R"({"host":")") + host + R"("})"),
              "error: failed to lookup address information: Name or service not known")
        << host;
    EXPECT_EQ(call("pairing_status"), "null") << host;
  }
  // A session already waiting is left as it was.
  start_pairing();
  EXPECT_EQ(call("start_pairing", R"({"host":"127.0.0.1\u0000x"})"),
            "error: failed to lookup address information: Name or service not known");
  EXPECT_EQ(phase(), "waiting");
  EXPECT_EQ(call("stop_pairing"), "null");
}

TEST_F(LinkCommands, PoisonedStatesAnswerEstadoBloqueado) {
  testing::poison(state.pairing);
  // sync_status is not in this list because it still answers with the pairing state poisoned; it
  // fails only once sync.server is poisoned too, further down.
  for (const char* name : {"pairing_status", "stop_pairing"}) EXPECT_EQ(call(name), "error: estado bloqueado") << name;
  EXPECT_EQ(call("start_pairing", R"({"host":"127.0.0.1"})"), "error: estado bloqueado");
  // The session it had started is closed again: its store stays without phones.
  EXPECT_EQ(call("sync_status"), R"({"activo":false,"estado":null,"telefonos":[]})");

  // A SyncState of its own lets setup_sync_server meet a poisoned server while the fixture's sync
  // is still intact.
  SyncState poisoned;
  testing::poison(poisoned.server);
  EXPECT_EQ(setup_sync_server(testing::test_context(), poisoned).error(), "estado bloqueado");
  testing::poison(sync.server);
  EXPECT_EQ(call("sync_status"), "error: estado bloqueado");
  EXPECT_EQ(call("start_pairing", R"({"host":"127.0.0.1"})"), "error: estado bloqueado");
}

TEST_F(LinkCommands, WithEveryPortTakenTheProgramRunsWithoutAServer) {
  // The listeners stay here until the test ends, so the ports are still taken when
  // setup_sync_server looks for one.
  std::vector<platform::Listener> held;
  for (std::uint16_t p = 47821; p <= 47830; ++p) {
    // A port someone else already holds is just as taken; one that the server
    // of an earlier test is still letting go of is waited for a moment.
    for (int tries = 0; tries < 20; ++tries) {
      // Twenty tries with 50 ms between them give each port about a second; after that it counts
      // as held by another program and the loop moves on.
      if (auto l = platform::Listener::bind("127.0.0.1", p)) {
        held.push_back(std::move(*l));
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  // Finding no free port is not a startup error: the setup answers ok, and only the status shows
  // that no server is running.
  ASSERT_TRUE(setup_sync_server(testing::test_context(), sync).ok());
  EXPECT_EQ(call("sync_status"), R"({"activo":false,"estado":null,"telefonos":[]})");
  // The pairing then tells the phone there is no reconnect port.
  auto paired = testing::pair_phone(start_pairing());
  ASSERT_TRUE(paired.ok()) << paired.error();
  EXPECT_EQ(paired->phone.resume_port, 0);
}

}  // namespace
}  // namespace zunda
