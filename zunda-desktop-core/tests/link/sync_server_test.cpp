// The reconnect server over 127.0.0.1 with our test phone: the port search, the
// status record, whole synchronisations after a pairing, every refusal of the
// resume handshake and replays. Its bounds have a file of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../support/poison.h"
#include "../support/temp_dir.h"
#include "base/base64.h"
#include "link/handshake_limits.h"
#include "link/resume_handshake.h"
#include "link/sync_server.h"
#include "hostile_peers.h"
#include "phone_flows.h"
#include "reconnect_fixture.h"
#include "store/store.h"

namespace zunda {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::hello;
using testing::PairedPhone;
using testing::PhoneLink;
using testing::PhoneResume;
using testing::quick_limits;
using testing::Reconnect;
using testing::reject_line;
using Clock = std::chrono::steady_clock;

// Ten consecutive ports of 127.0.0.1 held by this test, below the ephemeral range.
std::vector<platform::Listener> hold_ten_ports(std::uint16_t& base) {
  // The seed comes from the system, so two runs side by side are unlikely to search the same ports
  // in the same order.
  std::mt19937 pick(std::random_device{}());
  for (int attempt = 0; attempt < 50; ++attempt) {
    // The base falls in 20000 to 29999, so the highest port held is at most 30008.
    base = static_cast<std::uint16_t>(20000 + pick() % 10000);
    std::vector<platform::Listener> held;
    for (std::uint16_t p = base; p < base + 10; ++p) {
      auto l = platform::Listener::bind("127.0.0.1", p);
      // Leaving the inner loop early drops `held` at the end of this attempt, which gives back the
      // ports bound so far before another base is drawn.
      if (!l) break;
      held.push_back(std::move(*l));
    }
    if (held.size() == 10) return held;
  }
  // Fifty ranges without ten free ports in a row give an empty vector, and `base` is then just the
  // last one tried.
  return {};
}

TEST(SyncServerStart, SearchesItsPortsInOrder) {
  testing::TempDir dir;
  auto any = SyncServer::start(dir / "db", "127.0.0.1", 0);
  ASSERT_TRUE(any.ok()) << any.error();
  // Port 0 lets the system choose, so what port() and the status report must be the port really
  // bound and not the 0 that was asked for.
  EXPECT_NE(SyncServer::port(*any), 0);
  EXPECT_EQ(SyncServer::status(*any).port, SyncServer::port(*any));

  std::uint16_t base = 0;
  auto held = hold_ten_ports(base);
  ASSERT_EQ(held.size(), 10u);
  // Erasing the listeners closes their sockets. base and base + 3 to base + 9 stay held, so the
  // first server has to step over base and take base + 1, and the second has to step over both and
  // take base + 2.
  held.erase(held.begin() + 1, held.begin() + 3);  // base + 1 and base + 2 are free again
  auto next = SyncServer::start(dir / "db", "127.0.0.1", base);
  ASSERT_TRUE(next.ok()) << next.error();
  EXPECT_EQ(SyncServer::port(*next), base + 1);
  // A second server on the same first port, as a second instance of the program would start.
  auto second = SyncServer::start(dir / "db", "127.0.0.1", base);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(SyncServer::port(*second), base + 2);
  next.value().shared()->stop = true;
  second.value().shared()->stop = true;

  // The new range is searched before the assignment drops the eight listeners still held, so a
  // range that touches them, or a port the stopping servers still have, fails to bind and another
  // is drawn.
  held = hold_ten_ports(base);
  ASSERT_EQ(held.size(), 10u);
  // The expected text is taken from a real failed bind on the tenth port, base + 9. The message
  // must end with the error of the last port tried, not the first.
  const std::string busy = platform::Listener::bind("127.0.0.1", base + 9).error();
  auto none = SyncServer::start(dir / "db", "127.0.0.1", base);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error(), "No se pudo abrir un puerto para la sincronización: " + busy);

  // From 65535 there is no port to try, since the search ends below it. No bind fails, so nothing
  // follows the colon.
  auto last = SyncServer::start(dir / "db", "127.0.0.1", 65535);
  ASSERT_FALSE(last.ok());
  EXPECT_EQ(last.error(), "No se pudo abrir un puerto para la sincronización: ");
}

TEST(SyncServerStart, TriesOnlyBelowTheLastPort) {
  std::vector<platform::Listener> held;
  // Only five ports, 65530 to 65534, are left below the last one, and the test holds them all.
  // 65535 is not held here: a search that went on to it could succeed and fail the test.
  for (std::uint16_t p = 65530; p < 65535; ++p) {
    auto l = platform::Listener::bind("127.0.0.1", p);
    if (!l) GTEST_SKIP() << "port " << p << " is in use here";
    held.push_back(std::move(*l));
  }
  testing::TempDir dir;
  auto none = SyncServer::start(dir / "db", "127.0.0.1", 65530);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error(), "No se pudo abrir un puerto para la sincronización: " +
                              platform::Listener::bind("127.0.0.1", 65534).error());
}

TEST(SyncServerStart, AStoreThatCannotOpenFreesThePort) {
  testing::TempDir dir;
  // A directory stands where the database file should be, so the store cannot open it.
  std::filesystem::create_directories(dir / "carpeta.db");
  std::uint16_t base = 0;
  auto held = hold_ten_ports(base);
  // The range was only needed to find a free port. It is released so that the start gets past the
  // port search and fails at the store.
  held.clear();
  auto failed = SyncServer::start(dir / "carpeta.db", "127.0.0.1", base);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().find("No se pudo abrir un puerto"), std::string::npos);
  // This bind succeeds only if the failed start has closed its own listener, and the temporary
  // listener closes again at once.
  EXPECT_TRUE(platform::Listener::bind("127.0.0.1", base).ok());
}

TEST(SyncServerStart, AStoppedServerLetsItsPortGo) {
  testing::TempDir dir;
  std::uint16_t port = 0;
  {
    SyncServerLimits limits;
    // A short poll lets the server notice the stop well within the two seconds the test waits
    // below.
    limits.idle_poll = 10ms;
    auto server = SyncServer::start(dir / "db", "127.0.0.1", 0, limits).value();
    port = SyncServer::port(server);
    EXPECT_EQ(SyncServer::status(server).last_sync_at, std::nullopt);
  }  // the drop is the stop
  EXPECT_TRUE(eventually([&] { return platform::Listener::bind("127.0.0.1", port).ok(); }, 2s));
}

TEST(SyncServerStart, APoisonedStatusReadsAsAFixedRecord) {
  testing::TempDir dir;
  auto server = SyncServer::start(dir / "db", "127.0.0.1", 0).value();
  // A status that can no longer be read is replaced as a whole by the fixed record. port() reads 0
  // as well, although the server was started on a real port.
  testing::poison(server.shared()->status);
  SyncServerStatus s = SyncServer::status(server);
  EXPECT_EQ(s.port, 0);
  EXPECT_FALSE(s.connected);
  EXPECT_EQ(s.last_sync_at, std::nullopt);
  EXPECT_EQ(s.last_error, "estado bloqueado");
  EXPECT_EQ(s.received, 0u);
  EXPECT_EQ(s.sent, 0u);
  EXPECT_EQ(SyncServer::port(server), 0);
}

TEST_F(Reconnect, SynchronisesAgainAndAgainAfterPairing) {
  const PairedPhone phone = pair();
  json::Object agenda;
  agenda.set("id", "desk-agenda-1");
  agenda.set("titulo", "Pagar ICA");
  // save_item returns the transfer id under which the phone must find this item in its PULL.
  const std::string queued = store().save_item("organizer_item", json::Value(agenda), true).value();

  auto first = resume(phone);
  ASSERT_TRUE(first.session.has_value()) << first.reject_reason;
  EXPECT_EQ(json::write(first.session->opening), R"({"ok":true,"stage":"resume"})");
  PhoneLink& link = *first.session->link;
  auto pulled = testing::request(link, "PULL", "{}");
  ASSERT_TRUE(pulled.ok()) << pulled.error();
  EXPECT_EQ(testing::pulled_transfer_ids(pulled->payload), std::vector<std::string>{queued});
  // The phone confirms what it pulled. The checks below rest on it: sent becomes 1, and the PULL
  // of the second visit brings nothing.
  ASSERT_TRUE(testing::request(link, "DELIVERED", testing::delivered_json({queued})).ok());
  for (const char* id : {"f-1", "f-2"})
    ASSERT_TRUE(testing::request(link, "DATA", testing::envelope_json(id, "invoice_capture", R"({"id":"x"})")).ok());
  ASSERT_TRUE(link.send("CLOSE", "{}").ok());

  // Both conditions are awaited because the record is copied right after: the session must be
  // stamped and the connection finished before the counters are compared.
  ASSERT_TRUE(eventually([&] { return status().last_sync_at.has_value() && idle(); }));
  SyncServerStatus after_first = status();
  EXPECT_EQ(after_first.received, 2u);
  EXPECT_EQ(after_first.sent, 1u);
  EXPECT_EQ(after_first.last_error, std::nullopt);
  EXPECT_EQ(store().trusted_devices().value()[0].last_sync_at.has_value(), true);

  // A second visit: the outbox is empty now, and a phone that just hangs up
  // after its frames still counts as synchronised.
  auto second = resume(phone);
  ASSERT_TRUE(second.session.has_value()) << second.reject_reason;
  auto empty = testing::request(*second.session->link, "PULL", "{}");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(testing::pulled_transfer_ids(empty->payload).empty());
  ASSERT_TRUE(
      testing::request(*second.session->link, "DATA", testing::envelope_json("f-3", "supplier", R"({"id":"s"})")).ok());
  second.session->link->close();
  // last_sync_at is already set from the first visit, so only a changed value shows that the
  // second one was recorded.
  ASSERT_TRUE(eventually([&] { return status().last_sync_at != after_first.last_sync_at && idle(); }));
  // The counters add up over the sessions of one server: two records and then one give 3, while
  // sent stays at 1 because the second PULL was empty.
  EXPECT_EQ(status().received, 3u);
  EXPECT_EQ(status().sent, 1u);
}

// A PULL's reply is made in one of the server's turns, and waits while every
// turn is taken; a DATA of another session is answered meanwhile. A stop
// reaches a reply that waits for its turn.
TEST_F(Reconnect, APullsReplyWaitsForATurnOfTheServers) {
  SyncServerLimits limits = quick_limits();
  limits.pulls_made_at_once = 2;
  restart(limits);
  const PairedPhone phone = pair();
  ReplyTurns& turns = server_->shared()->pull_turns;
  // take() watches this flag while it waits. It stays false, so nothing but a free turn ends the
  // wait.
  const std::atomic<bool> never{false};
  std::optional<ReplyTurns::Turn> first = turns.take(never);
  // The test now holds both of the two turns, so a PULL that arrives has to wait.
  std::optional<ReplyTurns::Turn> second = turns.take(never);
  ASSERT_TRUE(first && second);

  auto pulling = resume(phone);
  ASSERT_TRUE(pulling.session.has_value()) << pulling.reject_reason;
  PhoneLink& link = *pulling.session->link;
  // The PULL is sent without reading its answer: request() would block here, since no reply can
  // come until a turn is given back.
  ASSERT_TRUE(link.send("PULL", "{}").ok());
  auto other = resume(phone);
  ASSERT_TRUE(other.session.has_value()) << other.reject_reason;
  auto ack = testing::request(*other.session->link, "DATA", testing::envelope_json("t-1", "supplier", R"({"id":"s"})"));
  ASSERT_TRUE(ack.ok()) << ack.error();
  EXPECT_EQ(ack->type, "ACK");
  // Half a second with nothing to read, while the other session has had its ACK, shows that the
  // wait holds up this one reply and not the server.
  EXPECT_FALSE(link.writer().wait_readable(500ms).value()) << "the reply was made without a turn";

  // One turn given back is enough, and the second stays taken.
  first.reset();
  auto pulled = link.receive();
  ASSERT_TRUE(pulled.ok()) << pulled.error();
  ASSERT_TRUE(pulled->has_value());
  EXPECT_EQ((*pulled)->type, "PULL_RESULT");

  // Both turns taken again: the next PULL waits until the server stops.
  first = turns.take(never);
  ASSERT_TRUE(first);
  ASSERT_TRUE(link.send("PULL", "{}").ok());
  // The shared state is kept by a copy of its own, because the status is read after the server
  // object is gone.
  auto shared = server_->shared();
  server_.reset();
  EXPECT_TRUE(eventually([&] { return shared->status.copy_or(SyncServerStatus{}).last_error == "cancelado"; }, 3s));
  // The turns go back while `shared` is still alive. Locals are destroyed in reverse order, so
  // without these resets `shared` would go first and could take the turns' owner with it.
  first.reset();
  second.reset();
}

TEST_F(Reconnect, RefusesEachHelloWithItsReason) {
  const PairedPhone phone = pair();
  // The public key of another pairing is well formed, so a hello that carries it fails at the
  // proof and not at the format.
  const std::string other_key = testing::PhonePairing().public_key_b64;
  struct Case {
    const char* name;
    std::string line;
    const char* reason;
  };
  // The first callback of hello() changes the values the hello is built from, the second edits the
  // finished record, so a key swapped there no longer agrees with the proof. The lengths count
  // bytes: 63 letters and an "é" are 64 characters but 65 bytes, hence "formato". A device id of
  // 64 bytes passes the format and is then looked up, hence "desconocido".
  const Case cases[] = {
      {"not a record", "hola", "formato"},
      {"array of five", R"(["2.0.0","HELLO_RESUME","a","b","c"])", "formato"},
      {"another version", hello(phone, {}, [](json::Object& o) { o.set("v", "2.0.1"); }), "formato"},
      {"another type", hello(phone, {}, [](json::Object& o) { o.set("type", "HELLO"); }), "formato"},
      {"device id of 65 bytes", hello(phone, [](PhoneResume& r) { r.device_id = std::string(65, 'a'); }), "formato"},
      {"nonce of 65 bytes", hello(phone, [](PhoneResume& r) { r.nonce_b64 = std::string(65, 'n'); }), "formato"},
      {"nonce of 64 characters and 65 bytes",
       hello(phone, [](PhoneResume& r) { r.nonce_b64 = std::string(63, 'n') + "é"; }), "formato"},
      {"device id of 64 bytes", hello(phone, [](PhoneResume& r) { r.device_id = std::string(64, 'a'); }),
       "desconocido"},
      {"empty device id", hello(phone, [](PhoneResume& r) { r.device_id.clear(); }), "desconocido"},
      {"proof over another key",
       hello(phone, {}, [&](json::Object& o) { o.set("mobilePublicKeyB64", other_key); }), "prueba"},
      {"proof of another text", hello(phone, {}, [](json::Object& o) { o.set("proofB64", "AAAA"); }), "prueba"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(send_raw(c.line), reject_line(c.reason)) << c.name;
    // Each connection must be over before the next case, so that whatever it might have recorded
    // is in the status checked after the loop.
    ASSERT_TRUE(eventually([&] { return idle(); })) << c.name;
  }
  // A refusal is no error: nothing of the status moved.
  SyncServerStatus s = status();
  EXPECT_EQ(s.last_error, std::nullopt);
  EXPECT_EQ(s.last_sync_at, std::nullopt);

  // A nonce of exactly 64 bytes passes.
  auto at_limit = resume(phone, std::string(64, 'n'));
  EXPECT_TRUE(at_limit.session.has_value()) << at_limit.reject_reason;
}

TEST_F(Reconnect, PausesBeforeClosingARefusedConnection) {
  SyncServerLimits limits = quick_limits();
  limits.reject_pause = 400ms;
  restart(limits);
  PhoneLink link(platform::Stream::connect("127.0.0.1", port_).value());
  ASSERT_TRUE(link.send_line(R"({"v":"2.0.1"})").ok());
  EXPECT_EQ(link.read_plain_line().value(), reject_line("formato"));
  const auto refused_at = Clock::now();
  auto end = link.read_plain_line();
  EXPECT_TRUE(end.ok() && !end->has_value());
  // The pause is 400 ms, but this clock starts only once the phone has read the refusal, a little
  // after the server began to wait. The 50 ms of slack cover that.
  EXPECT_GE(Clock::now() - refused_at, 350ms);
}

TEST_F(Reconnect, AWrongProofLeavesTheNonceForTheRealPhone) {
  const PairedPhone phone = pair();
  const std::string nonce = testing::random_nonce_b64();
  // Both hellos carry the same nonce. If it were remembered before the proof was checked, the real
  // phone would be answered "repetido" below, and anyone who knew a device id could use up its
  // nonces.
  EXPECT_EQ(send_raw(hello(phone, [&](PhoneResume& r) { r.nonce_b64 = nonce; },
                           [](json::Object& o) { o.set("proofB64", "bm8gZXMgbGEgcHJ1ZWJh"); })),
            reject_line("prueba"));
  auto real = resume(phone, nonce);
  EXPECT_TRUE(real.session.has_value()) << real.reject_reason;
}

TEST_F(Reconnect, ARepeatedHelloIsRefusedAndAReplayAfterARestartStampsNothing) {
  const PairedPhone phone = pair();
  const std::string line = hello(phone);
  {
    // The first use is accepted; this peer then leaves without a frame.
    PhoneLink first(platform::Stream::connect("127.0.0.1", port_).value());
    ASSERT_TRUE(first.send_line(line).ok());
    auto accept = first.read_plain_line();
    ASSERT_TRUE(accept.ok() && accept->has_value());
    // 43 characters and one "=" are the base64 of 32 bytes: 44 characters stand for 33 bytes, less
    // one for the padding. The pattern also fixes the order of the keys and allows no spaces.
    EXPECT_TRUE(std::regex_match(accept->value(),
                                 std::regex(R"(\{"acceptB64":"[A-Za-z0-9+/]{43}=","desktopPublicKeyB64":)"
                                            R"("[A-Za-z0-9+/]{43}=","type":"RESUME_ACCEPT","v":"2\.0\.0"\})")))
        << accept->value();
  }
  EXPECT_EQ(send_raw(line), reject_line("repetido"));

  // A new server run has forgotten the nonce. Whoever replays the line gets
  // RESUME_ACCEPT but cannot open a single frame: a replay that leaves at once
  // and one that stays silent both synchronise nothing, and the silent one
  // is closed once the first frame is overdue.
  SyncServerLimits limits = quick_limits();
  limits.first_frame_deadline = 300ms;
  // The restart empties the set of nonces seen, which lets the same line pass its proof again.
  restart(limits);
  {
    PhoneLink replay(platform::Stream::connect("127.0.0.1", port_).value());
    ASSERT_TRUE(replay.send_line(line).ok());
    auto accept = replay.read_plain_line();
    ASSERT_TRUE(accept.ok() && accept->has_value());
    EXPECT_NE(accept->value().find(R"("type":"RESUME_ACCEPT")"), std::string::npos);
  }
  ASSERT_TRUE(eventually([&] { return idle(); }));
  restart(limits);
  platform::Stream silent = platform::Stream::connect("127.0.0.1", port_).value();
  // The clock starts before the line is sent, so the time measured contains the whole deadline and
  // the lower bound of 300 ms needs no slack.
  const auto since = Clock::now();
  ASSERT_TRUE(silent.write_all(line + "\n").ok());
  EXPECT_TRUE(testing::closes_within(silent, 20s));
  EXPECT_GE(Clock::now() - since, 300ms);
  ASSERT_TRUE(eventually([&] { return idle(); }));
  EXPECT_EQ(status().last_error, std::nullopt);  // counts as nothing
  EXPECT_EQ(status().last_sync_at, std::nullopt);
  EXPECT_EQ(store().trusted_devices().value()[0].last_sync_at, std::nullopt);

  // The real phone's first frame comes at once; after it, it may pause.
  auto real = resume(phone);
  ASSERT_TRUE(real.session.has_value()) << real.reject_reason;
  ASSERT_TRUE(testing::request(*real.session->link, "PULL", "{}").ok());
  // This pause is twice the deadline of 300 ms. The session outlives it because that deadline
  // applies only until the first frame has been opened.
  std::this_thread::sleep_for(600ms);
  ASSERT_TRUE(testing::request(*real.session->link, "PULL", "{}").ok());
  ASSERT_TRUE(real.session->link->send("CLOSE", "{}").ok());
  EXPECT_TRUE(eventually([&] { return status().last_sync_at.has_value(); }));
}

TEST_F(Reconnect, AForgottenPhoneIsUnknown) {
  const PairedPhone phone = pair();
  // The count shows that exactly one device was removed. Its key still works on the phone's side,
  // but the desktop finds no device for the id and refuses before any proof.
  EXPECT_EQ(store().forget_devices(phone.device_id).value(), 1u);
  auto r = resume(phone);
  EXPECT_FALSE(r.session.has_value());
  EXPECT_EQ(r.reject_reason, "desconocido");
}

TEST_F(Reconnect, RecordsFailuresThatAreNotRefusals) {
  // The stored key decodes to 16 bytes where a resume key has 32. The store accepts it, so the
  // fault shows only when a hello makes the server use it.
  const std::string short_key = encode_b64(std::string(16, 'k'));
  ASSERT_TRUE(store().add_trusted_device("0123456789abcdef", short_key, "Teléfono").ok());
  PairedPhone odd;
  odd.device_id = "0123456789abcdef";
  EXPECT_EQ(send_raw(hello(odd)), std::nullopt);  // no line, just the close
  ASSERT_TRUE(eventually([&] { return status().last_error == "clave guardada inválida"; }));

  EXPECT_EQ(send_raw(std::string(HELLO_LINE_LIMIT, 'x')), std::nullopt);  // one byte over with its LF
  ASSERT_TRUE(eventually([&] { return status().last_error == "mensaje demasiado grande"; }));

  // A peer that leaves before its hello changes nothing.
  platform::Stream::connect("127.0.0.1", port_).value().close();
  // idle() can already be true before the server has noticed this connection, so the test gives it
  // a moment first.
  std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(eventually([&] { return idle(); }));
  EXPECT_EQ(status().last_error, "mensaje demasiado grande");

  // A successful session clears the error.
  const PairedPhone phone = pair();
  auto ok = resume(phone);
  ASSERT_TRUE(ok.session.has_value());
  ASSERT_TRUE(ok.session->link->send("CLOSE", "{}").ok());
  // No session has completed in this test until now, so a set last_sync_at can only come from this
  // one.
  ASSERT_TRUE(eventually([&] { return status().last_sync_at.has_value(); }));
  EXPECT_EQ(status().last_error, std::nullopt);
}

TEST_F(Reconnect, AStopReachesAConnectionWaitingForItsHello) {
  platform::Stream waiting = platform::Stream::connect("127.0.0.1", port_).value();
  // The stop must find a connection already being served. Without this wait the server could end
  // before it had taken the connection, and would have nothing to record as cancelled.
  ASSERT_TRUE(eventually([&] { return status().connected; }));
  auto shared = server_->shared();
  server_.reset();
  EXPECT_TRUE(eventually([&] { return shared->status.copy_or(SyncServerStatus{}).last_error == "cancelado"; }, 3s));
}

TEST_F(Reconnect, TheFirstOfTwoOverlappingConnectionsClearsConnected) {
  platform::Stream a = platform::Stream::connect("127.0.0.1", port_).value();
  ASSERT_TRUE(eventually([&] { return status().connected; }));
  // `connected` is a flag and not a count: `a` is still open and waiting when this short
  // connection ends, and the flag is cleared all the same.
  platform::Stream::connect("127.0.0.1", port_).value().close();
  EXPECT_TRUE(eventually([&] { return idle(); }));
}

TEST_F(Reconnect, APhoneKilledMidSessionLosesNothingItWasAnsweredFor) {
  const PairedPhone phone = pair();
  auto r = resume(phone);
  ASSERT_TRUE(r.session.has_value());
  PhoneLink& link = *r.session->link;
  for (const char* id : {"k-1", "k-2", "k-3"}) {
    auto ack = testing::request(link, "DATA", testing::envelope_json(id, "supplier", R"({"id":"s"})"));
    ASSERT_TRUE(ack.ok()) << ack.error();
    ASSERT_EQ(ack->type, "ACK");
  }
  // Half of a fourth frame, then the process is gone: the system closes its socket.
  const std::string frame = testing::envelope_json("k-4", "supplier", R"({"id":"s"})");
  // The half frame goes straight to the stream and not through send(), so the desktop is left with
  // a beginning that never gets its end.
  ASSERT_TRUE(link.writer().write_all(frame.substr(0, frame.size() / 2)).ok());
  link.close();

  // The broken frame does not spoil the session: it is still stamped as synchronised on the
  // strength of the three that were answered.
  ASSERT_TRUE(eventually([&] { return idle() && status().last_sync_at.has_value(); }));
  Store s = store();
  std::vector<std::string> kept;
  const std::vector<ReceivedItem> items = s.list_received(100).value();
  for (const ReceivedItem& item : items) kept.push_back(item.transfer_id);
  // The order in which the store lists its items is not what is tested here, so the ids are sorted
  // before they are compared.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"k-1", "k-2", "k-3"}));
}

TEST(ResumeHandler, APoisonedReplaySetFailsTheConnection) {
  testing::TempDir dir;
  const std::filesystem::path db = dir / "db";
  // The server only lends its shared state. The handler is called directly below, with a set of
  // nonces that belongs to the test.
  auto server = SyncServer::start(db, "127.0.0.1", 0).value();
  // A device of our own, so the hello passes its proof.
  testing::PairedPhone phone;
  phone.device_id = "00112233445566aa";
  std::string key(32, '\x07');
  phone.resume_key = ResumeKey(reinterpret_cast<const unsigned char*>(key.data()));
  ASSERT_TRUE(Store::open(db).value().add_trusted_device(phone.device_id, encode_b64(key), "Teléfono").ok());

  SeenNonces seen;
  testing::poison(seen);
  std::atomic<bool> stop{false};
  // Both ends live in this process. The hello is written first and waits in the socket's buffer,
  // so the handler can run on the same thread without a deadlock.
  auto ends = std::move(platform::Stream::pair()).value();
  PhoneLink link(std::move(ends.second));
  ASSERT_TRUE(link.send_line(hello(phone)).ok());
  const ResumeContext context{
      .database = db, .stop = stop, .server = *server.shared(), .seen = seen, .read_timeout = 100ms, .reject_pause = 10ms};
  auto outcome = handle_resume(std::move(ends.first), context);
  ASSERT_FALSE(outcome.ok());
  // The set is consulted only after the proof has passed, which is why the test needs a device
  // whose key it knows. When it cannot be read, the connection fails rather than going on without
  // the replay check.
  EXPECT_EQ(outcome.error(), "estado bloqueado");
}

TEST(ResumeHandler, SetsKeepAliveOnTheConnectionBeforeItReads) {
  testing::TempDir dir;
  const std::filesystem::path db = dir / "db";
  auto server = SyncServer::start(db, "127.0.0.1", 0).value();
  auto listener = std::move(platform::Listener::bind("127.0.0.1", 0)).value();
  platform::Stream phone = std::move(platform::Stream::connect("127.0.0.1", listener.local_port().value())).value();
  platform::Stream accepted = std::move(listener.accept().value()).value();
  // The clone refers to the same socket, so an option the handler sets on `accepted` can be read
  // here after that stream has been moved away.
  platform::Stream watch = std::move(accepted.try_clone()).value();
  SeenNonces seen;
  std::atomic<bool> stop{false};
  const platform::KeepAlive keep_alive{20s, 5s, 4};
  const ResumeContext context{.database = db,
                              .stop = stop,
                              .server = *server.shared(),
                              .seen = seen,
                              .read_timeout = 100ms,
                              .reject_pause = 10ms,
                              .keep_alive = keep_alive};
  // A peer that leaves before its hello is not an error: the handler returns false, for nothing
  // synchronised.
  std::thread handler([&] { EXPECT_EQ(handle_resume(std::move(accepted), context).value(), false); });
  // The phone has sent nothing yet, so seeing the option now proves that it is set before any
  // hello arrives.
  EXPECT_TRUE(eventually([&] { return watch.keep_alive().value() == keep_alive; }));
  phone.close();  // before its hello: nothing to record
  handler.join();
}

// What is left before the keep-alive timer of the desktop's end of the
// connection from 127.0.0.57 to `port` fires, as the system shows its
// connections in /proc/net/tcp (as `ss -o` does); none when that end runs no
// keep-alive timer.
std::optional<std::chrono::milliseconds> keep_alive_timer_of_peer_57(std::uint16_t port) {
  char local[16];
  std::snprintf(local, sizeof local, "0100007F:%04X", port);
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, here, there, state, queues, timer;
    fields >> slot >> here >> there >> state >> queues >> timer;
    // 57 is 39 in hexadecimal, which makes the peer 3900007F; its port is the system's choice and
    // is left open. The phone's own end is listed too, with the addresses the other way round, and
    // this test passes over it.
    if (here != local || !there.starts_with("3900007F:")) continue;
    // "kind:left", the left in hundredths of a second; kind 2 is keep-alive.
    if (!timer.starts_with("02:")) return std::nullopt;
    // For example "02:000002BC" gives 2BC, which is 700 hundredths of a second, so 7000 ms.
    return std::chrono::milliseconds{std::stoll(timer.substr(3), nullptr, 16) * 10};
  }
  return std::nullopt;
}

// The server runs the keep-alive of its limits on every connection it
// accepts, before anything has been read: the system's timer for it runs
// with the idle time of the limits.
TEST_F(Reconnect, EveryAcceptedConnectionHasTheKeepAliveOfTheLimits) {
  SyncServerLimits limits = quick_limits();
  limits.keep_alive = platform::KeepAlive{7s, 3s, 5};
  restart(limits);
  // The peer's address is used by no other connection of this test, so its row in the table can be
  // told apart.
  auto silent = platform::Stream::connect_from("127.0.0.57", "127.0.0.1", port_);
  ASSERT_TRUE(silent.ok()) << silent.error();
  std::optional<std::chrono::milliseconds> left;
  EXPECT_TRUE(eventually([&] { return (left = keep_alive_timer_of_peer_57(port_)).has_value(); }));
  ASSERT_TRUE(left.has_value()) << "no keep-alive timer on the accepted connection";
  // A timer just started with the idle time of 7 s has at most that much left. More than 4 s rules
  // out the probe interval of 3 s, and the upper bound rules out the 30 s of the default limits.
  EXPECT_GT(*left, 4s);
  EXPECT_LE(*left, 7s);
}

TEST(SeenNoncesSet, ForgetsEverythingOnlyPastItsLimit) {
  SeenNonces seen;
  auto remember = [&](std::string_view device, const std::string& nonce) {
    return remember_nonce(seen, device, nonce).value();
  };
  auto size = [&] { return seen.with([](const auto& keys) { return keys.size(); }).value(); };
  // The loop runs up to and including the limit, so it stores one nonce more than the limit, 2,049
  // in all, and none of them empties the set.
  for (std::size_t i = 0; i <= SEEN_NONCE_LIMIT; ++i) ASSERT_TRUE(remember("d", std::to_string(i)));
  EXPECT_EQ(size(), SEEN_NONCE_LIMIT + 1);
  EXPECT_FALSE(remember("d", "0"));  // still refused at 2,049
  EXPECT_FALSE(remember("d", std::to_string(SEEN_NONCE_LIMIT)));
  // A nonce already known is refused before the size matters, as the two checks above show. Only a
  // new one that finds more than the limit stored clears the set, so the size drops from 2,049 to
  // 1.
  EXPECT_TRUE(remember("d", "nuevo"));  // empties the set, then records itself
  EXPECT_EQ(size(), 1u);
  // "0" went with the rest when the set was emptied, so it is accepted once more and refused from
  // then on.
  EXPECT_TRUE(remember("d", "0"));
  EXPECT_FALSE(remember("d", "0"));
  EXPECT_TRUE(remember("e", "0"));  // the device is part of the key
}

}  // namespace
}  // namespace zunda
