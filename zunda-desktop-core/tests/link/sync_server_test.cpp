// The reconnect server over 127.0.0.1 with our test phone: the port search, the
// status record, whole synchronisations after a pairing, every refusal of the
// resume handshake, replays, and the bounds that keep idle, refused or
// replayed connections from locking a real phone out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../support/fresh_process.h"
#include "../support/poison.h"
#include "../support/session_bus.h"
#include "../support/temp_dir.h"
#include "base/base64.h"
#include "base/random.h"
#include "link/handshake_limits.h"
#include "link/pairing_server.h"
#include "link/resume_handshake.h"
#include "link/sync_server.h"
#include "platform/sealing.h"
#include "platform/secret_service.h"
#include "hostile_peers.h"
#include "phone_flows.h"
#include "store/store.h"

namespace zunda {
namespace {

using namespace std::chrono_literals;
using testing::PairedPhone;
using testing::PhoneLink;
using testing::PhoneResume;
using Clock = std::chrono::steady_clock;

SyncServerLimits quick_limits() {
  SyncServerLimits l;
  l.idle_poll = 5ms;
  l.error_backoff = 20ms;
  l.read_timeout = 100ms;
  l.reject_pause = 20ms;
  return l;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds within = 10s) {
  const auto until = Clock::now() + within;
  while (!condition()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

std::string reject_line(const char* reason) {
  return std::string(R"({"reason":")") + reason + R"(","type":"RESUME_REJECT","v":"2.0.0"})";
}

// Ten consecutive ports of 127.0.0.1 held by this test, below the ephemeral range.
std::vector<platform::Listener> hold_ten_ports(std::uint16_t& base) {
  std::mt19937 pick(std::random_device{}());
  for (int attempt = 0; attempt < 50; ++attempt) {
    base = static_cast<std::uint16_t>(20000 + pick() % 10000);
    std::vector<platform::Listener> held;
    for (std::uint16_t p = base; p < base + 10; ++p) {
      auto l = platform::Listener::bind("127.0.0.1", p);
      if (!l) break;
      held.push_back(std::move(*l));
    }
    if (held.size() == 10) return held;
  }
  return {};
}

class Reconnect : public ::testing::Test {
 protected:
  void SetUp() override { restart(quick_limits()); }

  void restart(SyncServerLimits limits) {
    server_.reset();
    auto started = SyncServer::start(db(), "127.0.0.1", 0, limits);
    ASSERT_TRUE(started.ok()) << started.error();
    server_.emplace(std::move(*started));
    port_ = SyncServer::port(*server_);
  }

  std::filesystem::path db() const { return dir_ / "zunda-redirazora.db"; }
  Store store() { return std::move(Store::open(db())).value(); }
  SyncServerStatus status() const { return SyncServer::status(*server_); }

  // A phone paired through the pairing listener, which told it this server's port.
  PairedPhone pair() {
    auto handle = PairingServer::start("127.0.0.1", 0, db(), port_, PairingTimings{600s, 5ms, 100ms}).value();
    auto paired = testing::pair_phone(handle.qr());
    EXPECT_TRUE(paired.ok()) << paired.error();
    EXPECT_TRUE(paired->session.link->send("CLOSE", "{}").ok());
    EXPECT_TRUE(eventually([&] { return PairingServer::status(handle).phase == "done"; }));
    EXPECT_EQ(paired->phone.resume_port, port_);
    return std::move(paired->phone);
  }

  testing::Resumed resume(const PairedPhone& phone, std::string nonce = testing::random_nonce_b64()) {
    auto r = testing::resume_phone("127.0.0.1", port_, phone, std::move(nonce));
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? std::move(*r) : testing::Resumed{};
  }

  // A raw first line and the one line the server answers (none when it just closes).
  std::optional<std::string> send_raw(std::string_view line) {
    PhoneLink link(platform::Stream::connect("127.0.0.1", port_).value());
    EXPECT_TRUE(link.send_line(line).ok());
    auto answer = link.read_plain_line();
    if (!answer.ok() || !answer->has_value()) return std::nullopt;
    auto end = link.read_plain_line();  // the server closes after its one line
    EXPECT_TRUE(!end.ok() || !end->has_value());
    return **answer;
  }

  bool idle() const { return !status().connected; }

  testing::TempDir dir_;
  std::optional<SyncServerHandle> server_;
  std::uint16_t port_ = 0;
};

// The hello line of this phone with a fresh nonce, changed by the test.
std::string hello(const PairedPhone& phone, const std::function<void(PhoneResume&)>& before = {},
                  const std::function<void(json::Object&)>& after = {}) {
  PhoneResume r;
  r.device_id = phone.device_id;
  r.nonce_b64 = testing::random_nonce_b64();
  if (before) before(r);
  std::string line = r.hello_line(phone.resume_key);
  if (!after) return line;
  json::Value v = json::parse(line).value();
  after(v.object());
  return json::write(v);
}

TEST(SyncServerStart, SearchesItsPortsInOrder) {
  testing::TempDir dir;
  auto any = SyncServer::start(dir / "db", "127.0.0.1", 0);
  ASSERT_TRUE(any.ok()) << any.error();
  EXPECT_NE(SyncServer::port(*any), 0);
  EXPECT_EQ(SyncServer::status(*any).port, SyncServer::port(*any));

  std::uint16_t base = 0;
  auto held = hold_ten_ports(base);
  ASSERT_EQ(held.size(), 10u);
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

  held = hold_ten_ports(base);
  ASSERT_EQ(held.size(), 10u);
  const std::string busy = platform::Listener::bind("127.0.0.1", base + 9).error();
  auto none = SyncServer::start(dir / "db", "127.0.0.1", base);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error(), "No se pudo abrir un puerto para la sincronización: " + busy);

  auto last = SyncServer::start(dir / "db", "127.0.0.1", 65535);
  ASSERT_FALSE(last.ok());
  EXPECT_EQ(last.error(), "No se pudo abrir un puerto para la sincronización: ");
}

TEST(SyncServerStart, TriesOnlyBelowTheLastPort) {
  std::vector<platform::Listener> held;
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
  std::filesystem::create_directories(dir / "carpeta.db");
  std::uint16_t base = 0;
  auto held = hold_ten_ports(base);
  held.clear();
  auto failed = SyncServer::start(dir / "carpeta.db", "127.0.0.1", base);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().find("No se pudo abrir un puerto"), std::string::npos);
  EXPECT_TRUE(platform::Listener::bind("127.0.0.1", base).ok());
}

TEST(SyncServerStart, AStoppedServerLetsItsPortGo) {
  testing::TempDir dir;
  std::uint16_t port = 0;
  {
    SyncServerLimits limits;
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
  const std::string queued = store().save_item("organizer_item", json::Value(agenda), true).value();

  auto first = resume(phone);
  ASSERT_TRUE(first.session.has_value()) << first.reject_reason;
  EXPECT_EQ(json::write(first.session->opening), R"({"ok":true,"stage":"resume"})");
  PhoneLink& link = *first.session->link;
  auto pulled = testing::request(link, "PULL", "{}");
  ASSERT_TRUE(pulled.ok()) << pulled.error();
  EXPECT_EQ(testing::pulled_transfer_ids(pulled->payload), std::vector<std::string>{queued});
  ASSERT_TRUE(testing::request(link, "DELIVERED", testing::delivered_json({queued})).ok());
  for (const char* id : {"f-1", "f-2"})
    ASSERT_TRUE(testing::request(link, "DATA", testing::envelope_json(id, "invoice_capture", R"({"id":"x"})")).ok());
  ASSERT_TRUE(link.send("CLOSE", "{}").ok());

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
  ASSERT_TRUE(eventually([&] { return status().last_sync_at != after_first.last_sync_at && idle(); }));
  EXPECT_EQ(status().received, 3u);
  EXPECT_EQ(status().sent, 1u);
}

TEST_F(Reconnect, RefusesEachHelloWithItsReason) {
  const PairedPhone phone = pair();
  const std::string other_key = testing::PhonePairing().public_key_b64;
  struct Case {
    const char* name;
    std::string line;
    const char* reason;
  };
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
  EXPECT_GE(Clock::now() - refused_at, 350ms);
}

TEST_F(Reconnect, AWrongProofLeavesTheNonceForTheRealPhone) {
  const PairedPhone phone = pair();
  const std::string nonce = testing::random_nonce_b64();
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
  std::this_thread::sleep_for(600ms);
  ASSERT_TRUE(testing::request(*real.session->link, "PULL", "{}").ok());
  ASSERT_TRUE(real.session->link->send("CLOSE", "{}").ok());
  EXPECT_TRUE(eventually([&] { return status().last_sync_at.has_value(); }));
}

TEST_F(Reconnect, AForgottenPhoneIsUnknown) {
  const PairedPhone phone = pair();
  EXPECT_EQ(store().forget_devices(phone.device_id).value(), 1u);
  auto r = resume(phone);
  EXPECT_FALSE(r.session.has_value());
  EXPECT_EQ(r.reject_reason, "desconocido");
}

TEST_F(Reconnect, RecordsFailuresThatAreNotRefusals) {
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
  std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(eventually([&] { return idle(); }));
  EXPECT_EQ(status().last_error, "mensaje demasiado grande");

  // A successful session clears the error.
  const PairedPhone phone = pair();
  auto ok = resume(phone);
  ASSERT_TRUE(ok.session.has_value());
  ASSERT_TRUE(ok.session->link->send("CLOSE", "{}").ok());
  ASSERT_TRUE(eventually([&] { return status().last_sync_at.has_value(); }));
  EXPECT_EQ(status().last_error, std::nullopt);
}

TEST_F(Reconnect, AStopReachesAConnectionWaitingForItsHello) {
  platform::Stream waiting = platform::Stream::connect("127.0.0.1", port_).value();
  ASSERT_TRUE(eventually([&] { return status().connected; }));
  auto shared = server_->shared();
  server_.reset();
  EXPECT_TRUE(eventually([&] { return shared->status.copy_or(SyncServerStatus{}).last_error == "cancelado"; }, 3s));
}

TEST_F(Reconnect, TheFirstOfTwoOverlappingConnectionsClearsConnected) {
  platform::Stream a = platform::Stream::connect("127.0.0.1", port_).value();
  ASSERT_TRUE(eventually([&] { return status().connected; }));
  platform::Stream::connect("127.0.0.1", port_).value().close();
  EXPECT_TRUE(eventually([&] { return idle(); }));
}

TEST_F(Reconnect, FortyIdleConnectionsDoNotKeepARealPhoneOut) {
  const PairedPhone phone = pair();
  std::vector<platform::Stream> idle_ones;
  for (int i = 0; i < 40; ++i) idle_ones.push_back(platform::Stream::connect("127.0.0.1", port_).value());
  std::this_thread::sleep_for(100ms);

  auto r = resume(phone);
  ASSERT_TRUE(r.session.has_value()) << r.reject_reason;
  ASSERT_TRUE(
      testing::request(*r.session->link, "DATA", testing::envelope_json("entre-40", "supplier", R"({"id":"s"})")).ok());
  ASSERT_TRUE(r.session->link->send("CLOSE", "{}").ok());
  EXPECT_TRUE(eventually([&] { return status().last_sync_at.has_value(); }));
  EXPECT_EQ(store().count_received().value(), 1);

  // The ones that waited longest were closed to make room.
  std::size_t closed = 0;
  for (auto& s : idle_ones) {
    ASSERT_TRUE(s.set_receive_timeout(20ms).ok());
    char byte;
    auto got = s.receive(&byte, 1);
    if (got.ok() && got->kind == platform::Received::Kind::end) ++closed;
  }
  EXPECT_GE(closed, 9u);
}

TEST_F(Reconnect, ClosesAConnectionThatKeepsItsHelloBack) {
  SyncServerLimits limits = quick_limits();
  limits.hello_deadline = 200ms;
  restart(limits);
  for (std::string_view sent : {std::string_view(), std::string_view(R"({"v":"2.0.0","type")")}) {
    PhoneLink slow(platform::Stream::connect("127.0.0.1", port_).value());
    if (!sent.empty()) {
      ASSERT_TRUE(slow.writer().write_all(sent).ok());
    }
    const auto since = Clock::now();
    auto end = slow.read_plain_line();
    EXPECT_TRUE(end.ok() && !end->has_value());
    EXPECT_LT(Clock::now() - since, 5s);
  }
  ASSERT_TRUE(eventually([&] { return idle(); }));
  EXPECT_EQ(status().last_error, std::nullopt);
}

// How many of these connections the desktop has closed.
std::size_t closed_ones(std::vector<platform::Stream>& streams) {
  std::size_t closed = 0;
  for (auto& s : streams) {
    EXPECT_TRUE(s.set_receive_timeout(20ms).ok());
    char byte;
    auto got = s.receive(&byte, 1);
    if (!got.ok() || got->kind == platform::Received::Kind::end) ++closed;
  }
  return closed;
}

TEST_F(Reconnect, OnlyUnprovenConnectionsMakeRoomAndSessionsHaveAHardBound) {
  SyncServerLimits limits = quick_limits();
  limits.max_unproven = 2;
  limits.max_sessions = 2;
  restart(limits);
  const PairedPhone phone = pair();
  std::vector<testing::PhoneSession> sessions;
  for (int i = 0; i < 2; ++i) {
    auto r = resume(phone);
    ASSERT_TRUE(r.session.has_value()) << r.reject_reason;
    ASSERT_TRUE(testing::request(*r.session->link, "PULL", "{}").ok());
    sessions.push_back(std::move(*r.session));
  }

  // Ten idle connections push each other out; the sessions stay.
  std::vector<platform::Stream> idle_ones;
  for (int i = 0; i < 10; ++i) idle_ones.push_back(platform::Stream::connect("127.0.0.1", port_).value());
  EXPECT_TRUE(eventually([&] { return closed_ones(idle_ones) >= 8; }));
  for (auto& session : sessions) EXPECT_TRUE(testing::request(*session.link, "PULL", "{}").ok());

  // A third phone that proves itself finds no room and is closed without a word.
  auto third = testing::resume_phone("127.0.0.1", port_, phone);
  EXPECT_FALSE(third.ok() && third->session.has_value());
  for (auto& session : sessions) EXPECT_TRUE(testing::request(*session.link, "PULL", "{}").ok());

  // One session ends: its place is free again.
  ASSERT_TRUE(sessions[0].link->send("CLOSE", "{}").ok());
  bool synchronised = false;
  for (int attempt = 0; attempt < 100 && !synchronised; ++attempt) {
    auto r = testing::resume_phone("127.0.0.1", port_, phone);
    synchronised = r.ok() && r->session.has_value();
    if (!synchronised) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(synchronised);
  EXPECT_EQ(status().last_error, std::nullopt);
}

TEST_F(Reconnect, AFloodOfRefusedHellosDoesNotKeepARealPhoneOut) {
  SyncServerLimits limits = quick_limits();
  limits.reject_pause = 400ms;  // as in use: refused connections linger
  restart(limits);
  const PairedPhone phone = pair();

  // Garbage hellos, a few hundred a second, bounded in count and time.
  std::atomic<bool> done{false};
  std::atomic<int> flooded{0};
  std::thread flood([&] {
    const auto until = Clock::now() + 60s;
    while (!done && flooded < 6000 && Clock::now() < until) {
      auto garbage = platform::Stream::connect("127.0.0.1", port_);
      if (garbage.ok() && garbage->write_all("basura\n").ok()) ++flooded;
      std::this_thread::sleep_for(1ms);
    }
  });

  int completed = 0;
  for (int i = 0; i < 20; ++i) {
    auto r = testing::resume_phone("127.0.0.1", port_, phone);
    if (!r.ok() || !r->session.has_value()) {
      ADD_FAILURE() << "sync " << i << ": " << (r.ok() ? r->reject_reason : r.error());
      continue;
    }
    const std::string id = "inundado-" + std::to_string(i);
    auto ack = testing::request(*r->session->link, "DATA", testing::envelope_json(id, "supplier", R"({"id":"s"})"));
    if (ack.ok() && ack->type == "ACK" && r->session->link->send("CLOSE", "{}").ok()) ++completed;
    else ADD_FAILURE() << "sync " << i << ": " << (ack.ok() ? ack->type : ack.error());
  }
  const int sent_while_syncing = flooded;
  done = true;
  flood.join();
  EXPECT_EQ(completed, 20);
  EXPECT_GT(sent_while_syncing, 20);  // the flood really ran alongside
  EXPECT_TRUE(eventually([&] { return store().count_received().value() == 20 && status().last_sync_at; }));
}

// The threads this process runs now.
std::size_t thread_count() {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
}

// The keyring's helpers the process has run so far, each thread once.
void note_keyring_helpers(std::set<std::string>& seen) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name == "keyring") seen.insert(task.path().filename().string());
  }
}

// The most threads this process ran while it watched, and the keyring's
// helpers among them.
class ThreadWatch {
 public:
  ThreadWatch() : most_(thread_count()), thread_([this] {
    while (!done_) {
      const std::size_t now = thread_count();
      if (now > most_) most_ = now;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        note_keyring_helpers(helpers_);
      }
      std::this_thread::sleep_for(10ms);
    }
  }) {}
  ~ThreadWatch() { stop(); }
  void stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::size_t most() const { return most_; }
  std::size_t keyring_helpers() {
    std::lock_guard<std::mutex> lock(mutex_);
    return helpers_.size();
  }

 private:
  std::atomic<bool> done_{false};
  std::atomic<std::size_t> most_;
  std::mutex mutex_;
  std::set<std::string> helpers_;
  std::thread thread_;
};

// Every phone on the LAN hears the deviceId in the paired phone's hellos: 64
// peers send resume hellos with it and a proof of their own making, again
// and again, until they are stopped. Bounded in count and time: each peer
// stops after 10000 hellos or 100 s.
class GuessingPeers {
 public:
  GuessingPeers(std::uint16_t port, const PairedPhone& phone) {
    for (int p = 0; p < 64; ++p) {
      peers_.emplace_back([this, port, &phone] {
        const auto until = Clock::now() + 100s;
        for (int i = 0; i < 10000 && !done_ && Clock::now() < until; ++i) {
          auto stream = platform::Stream::connect("127.0.0.1", port);
          if (!stream) continue;
          std::array<std::uint8_t, 32> proof{};
          random_bytes(proof);
          const std::string line = hello(phone, {}, [&](json::Object& o) {
            o.set("proofB64", json::Value(encode_b64(proof.data(), proof.size())));
          });
          if (stream->write_all(line + "\n").ok()) ++guesses_;
          (void)testing::closes_within(*stream, 10s);
        }
        ++ended_;
      });
    }
  }
  ~GuessingPeers() { stop(); }
  // True when every peer was still guessing until now.
  bool stop() {
    const bool throughout = ended_ == 0;
    done_ = true;
    for (std::thread& t : peers_) {
      if (t.joinable()) t.join();
    }
    return throughout;
  }
  int guesses() const { return guesses_; }

 private:
  std::atomic<bool> done_{false};
  std::atomic<int> guesses_{0};
  std::atomic<int> ended_{0};
  std::vector<std::thread> peers_;
};

// One whole synchronisation of the real phone: resumed, one record sent and
// acknowledged, closed. The refusal or failure otherwise.
Result<Unit> sync_once(std::uint16_t port, const PairedPhone& phone, const std::string& id) {
  auto r = testing::resume_phone("127.0.0.1", port, phone);
  if (!r.ok()) return std::move(r).take_error();
  if (!r->session.has_value()) return fail(r->reject_reason);
  auto ack = testing::request(*r->session->link, "DATA", testing::envelope_json(id, "supplier", R"({"id":"s"})"));
  if (!ack.ok()) return std::move(ack).take_error();
  if (ack->type != "ACK") return fail(ack->type);
  if (auto closed = r->session->link->send("CLOSE", "{}"); !closed.ok()) return std::move(closed).take_error();
  return Unit{};
}

// What a load of guessing peers left the real phone.
struct GuessLoad {
  int syncs = 0;
  int attempts = 0;
  int guesses = 0;
  bool guessing_throughout = false;
  std::size_t most_threads = 0;
  std::size_t keyring_helpers = 0;
};

// The peers guess while the real phone syncs 20 times, coming back when its
// connection is closed, as a phone does; it gives up after 90 s.
GuessLoad sync_among_guessing_peers(std::uint16_t port, const PairedPhone& phone) {
  constexpr int kSyncs = 20;
  GuessLoad load;
  ThreadWatch watch;
  GuessingPeers peers(port, phone);
  const auto give_up = Clock::now() + 90s;
  std::string why;
  while (load.syncs < kSyncs && Clock::now() < give_up) {
    ++load.attempts;
    auto synced = sync_once(port, phone, "entre-adivinos-" + std::to_string(load.syncs));
    if (synced) ++load.syncs;
    else why = synced.error();
  }
  if (load.syncs < kSyncs) ADD_FAILURE() << "the last refusal: " << why;
  load.guesses = peers.guesses();
  load.guessing_throughout = peers.stop();
  watch.stop();
  load.most_threads = watch.most();
  load.keyring_helpers = watch.keyring_helpers();
  return load;
}

// A keyring that never answers, in its two forms: a session bus that never
// says a word, and one whose Secret Service never replies. Once the keyring
// has kept one asking waiting, opening the phone's key for each guess costs no
// wait and no thread: the paired phone syncs every time, and once the guessing
// stops the threads are back to those there were.
class ReconnectWithoutAnsweringKeyring : public Reconnect {
 protected:
  void SetUp() override {
    SyncServerLimits limits = quick_limits();
    limits.reject_pause = 400ms;  // as in use: refused connections linger
    restart(limits);
  }

  void expect_phone_syncs(const char* keyring) {
    const auto paired = Clock::now();
    const PairedPhone phone = pair();
    const std::size_t before = thread_count();
    const GuessLoad load = sync_among_guessing_peers(port_, phone);
    std::size_t after = thread_count();
    // The connections' threads end as their sockets close.
    (void)eventually([&] { return (after = thread_count()) <= before + 4; }, 15s);
    std::cout << keyring << ": " << load.syncs << " de 20 sincronizaciones en " << load.attempts << " intentos, "
              << load.guesses << " intentos de adivinos, " << load.most_threads << " hilos como mucho, " << before
              << " antes y " << after << " después, " << load.keyring_helpers << " ayudantes del llavero\n";
    EXPECT_EQ(load.syncs, 20);
    EXPECT_TRUE(load.guessing_throughout);
    EXPECT_LE(after, before + 4) << "threads were left behind";
    // Only the pairing's asking, still out: none for the guesses. The door may
    // ask again once its minute of rest is over, which a slow run can reach.
    if (Clock::now() - paired < 60s) {
      EXPECT_LE(load.keyring_helpers, 1u) << "the keyring was asked again for the guesses";
    }
    EXPECT_TRUE(eventually([&] { return store().count_received().value() == 20 && status().last_sync_at; }));
  }
};

TEST_F(ReconnectWithoutAnsweringKeyring, ASilentSessionBusKeepsNoPhoneOutAndLeavesNoThreads) {
  if (!testing::in_fresh_process()) return;
  testing::SilentBus bus(dir_ / "bus-mudo");
  ASSERT_TRUE(bus.listening());
  const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  expect_phone_syncs("bus de sesión mudo");
  bus.close();
  saved.empty() ? ::unsetenv("DBUS_SESSION_BUS_ADDRESS") : ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
}

TEST_F(ReconnectWithoutAnsweringKeyring, ASecretServiceThatNeverRepliesKeepsNoPhoneOutAndLeavesNoThreads) {
  if (!testing::in_fresh_process()) return;
  testing::SilentKeyringSession session;
  ASSERT_TRUE(session.ready()) << "the silent keyring did not come up on the private bus";
  expect_phone_syncs("llavero mudo");
}

// What a busy desk gave for a while: the phone's two-second turns and those
// it synchronised in, the page's longest save and longest sealing and
// opening of a secret, and the threads.
struct BusyDesk {
  int turns = 0;
  int syncs = 0;
  int saves = 0;
  Clock::duration longest_save{};
  Clock::duration longest_secret{};
  std::size_t most_threads = 0;
  std::size_t keyring_helpers = 0;
  int guesses = 0;
  bool guessing_throughout = false;
};

std::ostream& operator<<(std::ostream& out, const BusyDesk& d) {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  return out << d.syncs << " de " << d.turns << " sincronizaciones, " << d.saves << " guardados (el más lento "
             << duration_cast<milliseconds>(d.longest_save).count() << " ms), el secreto más lento "
             << duration_cast<milliseconds>(d.longest_secret).count() << " ms, " << d.most_threads
             << " hilos como mucho, " << d.guesses << " intentos de adivinos";
}

// The guessing peers for `length`, while the real phone syncs once every two
// seconds and the page saves a record every 0.2 s and, every second, seals and
// opens a secret as its commands do. A turn counts when the phone synced
// within it, coming back when its connection was closed.
BusyDesk busy_desk(std::uint16_t port, const PairedPhone& phone, const std::filesystem::path& database,
                   Clock::duration length) {
  constexpr auto kTurn = 2s;
  BusyDesk desk;
  ThreadWatch watch;
  GuessingPeers peers(port, phone);
  const auto begin = Clock::now();
  const auto end = begin + length;
  std::atomic<bool> done{false};
  std::thread page([&] {
    for (int n = 0; !done; ++n) {
      auto record = json::parse(R"({"id":"pagina-)" + std::to_string(n) + R"("})");
      const auto saving = Clock::now();
      const bool saved = Store::save_item_at(database, "supplier", *record, false).ok();
      desk.longest_save = std::max(desk.longest_save, Clock::now() - saving);
      if (saved) ++desk.saves;
      if (n % 5 == 0) {
        const std::vector<std::uint8_t> secret{'c', 'l', 'a', 'v', 'e'};
        const auto sealing = Clock::now();
        auto sealed = platform::seal_for_user(database.parent_path(), secret);
        EXPECT_TRUE(sealed && platform::unseal_for_user(database.parent_path(), *sealed).value() == secret);
        desk.longest_secret = std::max(desk.longest_secret, Clock::now() - sealing);
      }
      std::this_thread::sleep_until(saving + 200ms);
    }
  });
  std::string why;
  for (auto turn = begin; turn + kTurn <= end; turn += kTurn) {
    ++desk.turns;
    std::this_thread::sleep_until(turn);
    while (Clock::now() < turn + kTurn) {
      auto synced = sync_once(port, phone, "ocupado-" + std::to_string(desk.turns));
      if (synced && Clock::now() <= turn + kTurn) ++desk.syncs;
      if (synced) break;
      why = synced.error();
    }
  }
  done = true;
  page.join();
  desk.guesses = peers.guesses();
  desk.guessing_throughout = peers.stop();
  watch.stop();
  desk.most_threads = watch.most();
  desk.keyring_helpers = watch.keyring_helpers();
  if (desk.syncs < desk.turns) std::cout << "the last refusal: " << why << "\n";
  return desk;
}

// A busy desk's figures, kept in a file for the process that compares them.
void write_desk(const std::filesystem::path& file, const BusyDesk& d) {
  using std::chrono::duration_cast;
  using std::chrono::microseconds;
  std::ofstream out(file);
  out << d.turns << ' ' << d.syncs << ' ' << d.saves << ' ' << duration_cast<microseconds>(d.longest_save).count()
      << ' ' << duration_cast<microseconds>(d.longest_secret).count() << ' ' << d.most_threads << ' '
      << d.keyring_helpers << ' ' << d.guesses << ' ' << d.guessing_throughout << '\n';
}

std::optional<BusyDesk> read_desk(const std::filesystem::path& file) {
  std::ifstream in(file);
  BusyDesk d;
  long long save_us = 0;
  long long secret_us = 0;
  if (!(in >> d.turns >> d.syncs >> d.saves >> save_us >> secret_us >> d.most_threads >> d.keyring_helpers >>
        d.guesses >> d.guessing_throughout))
    return std::nullopt;
  d.longest_save = std::chrono::microseconds(save_us);
  d.longest_secret = std::chrono::microseconds(secret_us);
  return d;
}

// Each day's process says it is ready and waits for the others, so that the
// days run at the same time.
bool meet_the_others(const std::filesystem::path& folder, const std::string& role,
                     const std::vector<std::string>& roles) {
  std::ofstream(folder / (role + ".listo")).put('\n');
  return eventually(
      [&] {
        return std::all_of(roles.begin(), roles.end(),
                           [&](const std::string& r) { return std::filesystem::exists(folder / (r + ".listo")); });
      },
      120s);
}

// A busy day with a Secret Service that never replies costs the phone no sync
// and the page no save, against the same day without a session bus: the
// stored key is opened with no lock on the file, and once the keyring's rest
// is over its return is found out without holding anyone. The rest is two
// seconds here instead of a minute; D-Bus gives up the first asking after
// some 50 s, so the day lasts long enough for the rest to end after it. The
// two days run side by side, each in a process of its own (the keyring is
// the process's), so a machine busy with other work weighs on both alike.
TEST_F(ReconnectWithoutAnsweringKeyring, ABusyDayWithAKeyringThatNeverRepliesGoesAsWithoutABus) {
  constexpr const char* kFolderVariable = "ZUNDA_BUSY_DAY_FOLDER";
  const std::vector<std::string> days{"sin-bus", "llavero-mudo"};
  std::optional<testing::TempDir> figures;
  if (std::getenv(kFolderVariable) == nullptr) {
    figures.emplace();
    ::setenv(kFolderVariable, figures->path().c_str(), 1);
  }
  const std::filesystem::path folder = std::getenv(kFolderVariable);
  const std::optional<std::string> day = testing::in_fresh_processes_side_by_side(days);
  if (day) {
    constexpr auto kDay = 64s;
    platform::set_keyring_rest(2s);
    std::optional<testing::SilentKeyringSession> session;
    if (*day == "llavero-mudo") {
      session.emplace();
      ASSERT_TRUE(session->ready()) << "the silent keyring did not come up on the private bus";
    }
    const PairedPhone phone = pair();
    ASSERT_TRUE(meet_the_others(folder, *day, days)) << "the other day never began";
    write_desk(folder / *day, busy_desk(port_, phone, db(), kDay));
    return;
  }
  ::unsetenv(kFolderVariable);
  const std::optional<BusyDesk> plain = read_desk(folder / "sin-bus");
  const std::optional<BusyDesk> silent = read_desk(folder / "llavero-mudo");
  ASSERT_TRUE(plain && silent) << "a day left no figures";
  std::cout << "sin bus de sesión: " << *plain << "\n";
  std::cout << "llavero mudo: " << *silent << ", " << silent->keyring_helpers << " ayudantes del llavero\n";

  // The first asking, and at least one more once a rest was over: the run
  // met the moment that used to hold everyone.
  EXPECT_GE(silent->keyring_helpers, 2u) << "the keyring's rest never ended within the run";
  EXPECT_TRUE(plain->guessing_throughout);
  EXPECT_TRUE(silent->guessing_throughout);
  EXPECT_LE(silent->turns - silent->syncs, plain->turns - plain->syncs + 1);
  // No save or secret waits on the keyring: none takes a second, or, on a
  // machine so busy that the day without a bus was slow too, three times its
  // slowest (the keyring's wait alone is 2.5 s).
  const Clock::duration bound =
      std::max<Clock::duration>(1s, 3 * std::max(plain->longest_save, plain->longest_secret));
  EXPECT_LT(silent->longest_save, bound);
  EXPECT_LT(silent->longest_secret, bound);
  EXPECT_LE(silent->most_threads, 3 * plain->most_threads);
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
  ASSERT_TRUE(link.writer().write_all(frame.substr(0, frame.size() / 2)).ok());
  link.close();

  ASSERT_TRUE(eventually([&] { return idle() && status().last_sync_at.has_value(); }));
  Store s = store();
  std::vector<std::string> kept;
  const std::vector<ReceivedItem> items = s.list_received(100).value();
  for (const ReceivedItem& item : items) kept.push_back(item.transfer_id);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"k-1", "k-2", "k-3"}));
}

TEST(ResumeHandler, APoisonedReplaySetFailsTheConnection) {
  testing::TempDir dir;
  const std::filesystem::path db = dir / "db";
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
  auto ends = std::move(platform::Stream::pair()).value();
  PhoneLink link(std::move(ends.second));
  ASSERT_TRUE(link.send_line(hello(phone)).ok());
  const ResumeContext context{db, stop, *server.shared(), seen, 100ms, 10ms};
  auto outcome = handle_resume(std::move(ends.first), context);
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "estado bloqueado");
}

TEST(SeenNoncesSet, ForgetsEverythingOnlyPastItsLimit) {
  SeenNonces seen;
  auto remember = [&](std::string_view device, const std::string& nonce) {
    return remember_nonce(seen, device, nonce).value();
  };
  auto size = [&] { return seen.with([](const auto& keys) { return keys.size(); }).value(); };
  for (std::size_t i = 0; i <= SEEN_NONCE_LIMIT; ++i) ASSERT_TRUE(remember("d", std::to_string(i)));
  EXPECT_EQ(size(), SEEN_NONCE_LIMIT + 1);
  EXPECT_FALSE(remember("d", "0"));  // still refused at 2,049
  EXPECT_FALSE(remember("d", std::to_string(SEEN_NONCE_LIMIT)));
  EXPECT_TRUE(remember("d", "nuevo"));  // empties the set, then records itself
  EXPECT_EQ(size(), 1u);
  EXPECT_TRUE(remember("d", "0"));
  EXPECT_FALSE(remember("d", "0"));
  EXPECT_TRUE(remember("e", "0"));  // the device is part of the key
}

}  // namespace
}  // namespace zunda
