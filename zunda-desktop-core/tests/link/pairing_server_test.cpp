// The pairing listener over 127.0.0.1 with our test phone: the QR payload, a
// whole first pairing with its session, every refusal of the first handshake,
// expiry, cancelling, the hello's deadline and the start's own failures.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "../support/poison.h"
#include "../support/temp_dir.h"
#include "base/base64.h"
#include "link/handshake_limits.h"
#include "link/pairing_qr.h"
#include "link/pairing_server.h"
#include "hostile_peers.h"
#include "phone_flows.h"
#include "store/store.h"

namespace zunda {
namespace {

using namespace std::chrono_literals;
using testing::PhoneLink;

// The first value is the QR's lifetime and the third the time-out at which a blocked read wakes.
// Tests that need a deadline for the hello add a fourth.
const PairingTimings kQuick{600s, 10ms, 100ms};

// Polls the status until its phase leaves the given ones (at most 10 s).
PairingStatus wait_phase_beyond(const PairingHandle& handle, std::initializer_list<std::string_view> passing) {
  // Running out of time is no failure here: the last status comes back, and the caller's own check
  // on the phase then reports it.
  const auto until = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    PairingStatus s = PairingServer::status(handle);
    bool still = false;
    for (auto p : passing) still = still || s.phase == p;
    if (!still || std::chrono::steady_clock::now() > until) return s;
    std::this_thread::sleep_for(5ms);
  }
}

// Whatever is neither "waiting" nor "connected" counts as final: "done", "error", "expired" or
// "closed".
PairingStatus wait_final(const PairingHandle& handle) { return wait_phase_beyond(handle, {"waiting", "connected"}); }

class Pairing : public ::testing::Test {
 protected:
  std::filesystem::path db() const { return dir_ / "zunda-redirazora.db"; }
  // Opens the same file the server was given, so the checks see what was really stored and not the
  // server's own state.
  Store store() { return std::move(Store::open(db())).value(); }
  // Port 0 lets the system pick a free one, so tests must take the real port from the QR. EXPECT
  // is used because ASSERT cannot stand in a function that returns a value.
  PairingHandle start(std::uint16_t resume_port = 0, PairingTimings timings = kQuick) {
    auto handle = PairingServer::start("127.0.0.1", 0, db(), resume_port, timings);
    EXPECT_TRUE(handle.ok()) << handle.error();
    return std::move(handle).value();
  }
  testing::TempDir dir_;
};

TEST(PairingQrText, HasTheFormOfThePayload) {
  testing::TempDir dir;
  // Both listeners live at the same time, which is why their ports must differ below.
  auto a = PairingServer::start("127.0.0.1", 0, dir / "db", 0, kQuick);
  auto b = PairingServer::start("127.0.0.1", 0, dir / "db", 0, kQuick);
  ASSERT_TRUE(a.ok()) << a.error();
  ASSERT_TRUE(b.ok()) << b.error();
  // The order of the keys is part of the form. 43 characters and one "=" are the base64 of 32
  // bytes, the size of both the public key and the SHA-256 hash.
  const std::regex form(
      R"(\{"v":"zunda-desktop-pairing-v2","pairingId":"[A-Za-z0-9]{24}","host":"127\.0\.0\.1","port":(\d+),)"
      R"("expiresAt":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z","desktopPublicKeyB64":"[A-Za-z0-9+/]{43}=",)"
      R"("challengeHashB64":"[A-Za-z0-9+/]{43}="\})");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(a->qr(), m, form)) << a->qr();
  EXPECT_NE(m[1], "0");  // the port the system chose, not the 0 asked for

  auto qa = testing::read_pairing_qr(a->qr()).value();
  auto qb = testing::read_pairing_qr(b->qr()).value();
  EXPECT_NE(qa.pairing_id, qb.pairing_id);
  EXPECT_NE(qa.desktop_key_b64, qb.desktop_key_b64);
  EXPECT_NE(qa.challenge_hash_b64, qb.challenge_hash_b64);
  EXPECT_NE(qa.port, qb.port);
  EXPECT_EQ(PairingServer::status(*a).phase, "waiting");
}

TEST(PairingQrText, StampsTheExpiryWithMillisecondsAndHashesTheChallenge) {
  using namespace std::chrono;
  const auto whole = sys_days{2026y / March / 14} + 15h + 9min + 26s;
  EXPECT_EQ(expires_at_text(whole), "2026-03-14T15:09:26.000Z");
  // The microseconds are cut, not rounded: 535897 us gives .535, where rounding would give .536.
  EXPECT_EQ(expires_at_text(whole + 535897us), "2026-03-14T15:09:26.535Z");
  // This is the base64 of the raw digest, not of its hex text.
  EXPECT_EQ(sha256_b64("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
  // Every character of the alphabet turns up, and nothing else.
  const std::string many = random_alphanumeric(20000);
  EXPECT_EQ(many.size(), 20000u);
  EXPECT_EQ(many.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
            std::string::npos);
  // These are the first and last characters of the three ranges, where an index off by one would
  // show. With about 320 draws for each of the 62 characters, a miss by chance is practically
  // impossible.
  for (char c : std::string_view("AZaz09")) EXPECT_NE(many.find(c), std::string::npos) << c;
}

TEST_F(Pairing, PairsSendsRecordsAndHandsOverTheQueuedItems) {
  std::string queued;
  {
    // The scope closes this store before the server starts on the same file; only the id of the
    // queued item outlives it.
    Store s = store();
    ASSERT_TRUE(s.receive_envelope(testing::envelope_json("antes-1", "supplier", R"({"id":"p1"})")).ok());
    json::Object agenda;
    agenda.set("id", "desk-1");
    agenda.set("titulo", "Declarar IVA");
    queued = s.save_item("organizer_item", json::Value(agenda), true).value();
  }
  PairingHandle handle = start(47825);
  // What was stored before: the supplier and the desktop's own agenda item.
  EXPECT_EQ(PairingServer::status(handle).received, 2u);

  auto paired = testing::pair_phone(handle.qr());
  ASSERT_TRUE(paired.ok()) << paired.error();
  PhoneLink& link = *paired->session.link;
  // The session's first message tells the phone its device id and the resume port given to start,
  // here 47825.
  EXPECT_EQ(json::write(paired->session.opening),
            R"({"deviceId":")" + paired->phone.device_id + R"(","ok":true,"resumePort":47825,"stage":"hello"})");
  EXPECT_EQ(paired->phone.resume_port, 47825);

  // The second t-1 is a repeat. It still gets an ACK, so a phone that resends is not stuck, but it
  // must not raise the count.
  for (const char* id : {"t-1", "t-2", "t-1"}) {
    auto ack = testing::request(link, "DATA", testing::envelope_json(id, "supplier", R"({"id":"s"})"));
    ASSERT_TRUE(ack.ok()) << ack.error();
    EXPECT_EQ(ack->type, "ACK");
  }
  auto pulled = testing::request(link, "PULL", "{}");
  ASSERT_TRUE(pulled.ok()) << pulled.error();
  // Only the desktop's own item is waiting for the phone; the envelope that came in from a phone
  // is not sent back.
  EXPECT_EQ(testing::pulled_transfer_ids(pulled->payload), std::vector<std::string>{queued});
  // Being pulled is not enough: the phone names what it has taken over, and the item then counts
  // as sent and is no longer pending.
  auto delivered = testing::request(link, "DELIVERED", testing::delivered_json({queued}));
  ASSERT_TRUE(delivered.ok()) << delivered.error();
  ASSERT_TRUE(link.send("CLOSE", "{}").ok());

  PairingStatus done = wait_final(handle);
  EXPECT_EQ(done.phase, "done");
  EXPECT_EQ(done.error, std::nullopt);
  EXPECT_EQ(done.received, 4u);  // two before, two new, the repeat not counted
  EXPECT_EQ(done.sent, 1u);

  Store s = store();
  auto phones = s.trusted_devices().value();
  ASSERT_EQ(phones.size(), 1u);
  EXPECT_EQ(phones[0].device_id, paired->phone.device_id);
  EXPECT_EQ(phones[0].name, "Teléfono");
  // The desktop keeps the same resume key the phone derived.
  auto key = s.resume_key(paired->phone.device_id).value();
  ASSERT_TRUE(key.has_value());
  // The store keeps the key as base64 text, so the phone's 32 raw bytes are encoded before
  // comparing.
  EXPECT_EQ(*key, encode_b64(paired->phone.resume_key.data(), 32));
  EXPECT_EQ(s.count_received().value(), 4);
  EXPECT_EQ(s.count_pending().value(), 0);
}

TEST_F(Pairing, APhoneThatClosesWithoutCloseIsDoneAndStaysTrusted) {
  // Trust is stored by the handshake itself, so a phone that drops the connection without sending
  // any data stays known, and the pairing is no error.
  PairingHandle handle = start();
  auto paired = testing::pair_phone(handle.qr());
  ASSERT_TRUE(paired.ok()) << paired.error();
  EXPECT_EQ(json::write(paired->session.opening).find(R"("resumePort":0)") != std::string::npos, true);
  paired->session.link->close();
  EXPECT_EQ(wait_final(handle).phase, "done");
  EXPECT_EQ(store().trusted_devices().value().size(), 1u);
}

// A first line of the phone and the error that ends the pairing; nothing stored.
struct Refusal {
  const char* name;
  std::function<std::string(const testing::PairingQrFields&)> line;  // none: close at once
  std::string error;
};

TEST_F(Pairing, RefusesWhatIsNotAHelloOfThisQr) {
  const testing::PhonePairing phone;
  const auto hello = [&](std::string v, std::string id, std::string key) {
    return R"({"v":")" + v + R"(","pairingId":")" + id + R"(","mobilePublicKeyB64":")" + key + R"("})";
  };
  // Apart from the missing key, each JSON hello differs from a good one in a single field, so the
  // error shows which check refused it. The oversized line is HELLO_LINE_LIMIT - 2 spaces plus
  // "{}", exactly the limit, and the LF from send_line makes it one byte too long.
  const Refusal cases[] = {
      {"not json", [](auto&) { return std::string("hola"); }, "HELLO inválido"},
      {"missing key", [](auto& qr) { return R"({"v":"2.0.0","pairingId":")" + qr.pairing_id + R"("})"; },
       "HELLO inválido"},
      {"another version", [&](auto& qr) { return hello("2.0.1", qr.pairing_id, phone.public_key_b64); },
       "HELLO no corresponde a este QR"},
      {"an earlier QR", [&](auto&) { return hello("2.0.0", "AAAAAAAAAAAAAAAAAAAAAAAA", phone.public_key_b64); },
       "HELLO no corresponde a este QR"},
      {"short key", [&](auto& qr) { return hello("2.0.0", qr.pairing_id, "AAAA"); }, "clave pública inválida"},
      {"low-order key",
       [&](auto& qr) { return hello("2.0.0", qr.pairing_id, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="); },
       "clave pública inválida"},
      {"hello over 64 KiB", [](auto&) { return std::string(HELLO_LINE_LIMIT - 2, ' ') + "{}"; },
       "mensaje demasiado grande"},
      {"closed at once", nullptr, "el teléfono cerró la conexión"},
  };
  for (const Refusal& c : cases) {
    // A listener takes one connection only, so each case needs a server of its own.
    PairingHandle handle = start();
    auto qr = testing::read_pairing_qr(handle.qr()).value();
    PhoneLink link(platform::Stream::connect("127.0.0.1", qr.port).value());
    if (c.line) ASSERT_TRUE(link.send_line(c.line(qr)).ok()) << c.name;
    else link.close();
    PairingStatus s = wait_final(handle);
    EXPECT_EQ(s.phase, "error") << c.name;
    EXPECT_EQ(s.error, c.error) << c.name;
    if (c.line) {
      // Both a failed read and a clean end are accepted, because closing a socket with unread
      // bytes can reach the peer as a reset.
      auto answer = link.read_plain_line();  // nothing is sent: the connection just closes
      EXPECT_TRUE(!answer.ok() || !answer->has_value()) << c.name;
    }
    // The cases share one database, so a phone stored by an earlier one would show up here too.
    EXPECT_TRUE(store().trusted_devices().value().empty()) << c.name;
  }
}

TEST_F(Pairing, AcceptsOneConnectionWhateverItsOutcome) {
  PairingHandle handle = start();
  auto qr = testing::read_pairing_qr(handle.qr()).value();
  PhoneLink first(platform::Stream::connect("127.0.0.1", qr.port).value());
  ASSERT_TRUE(first.send_line("no soy un hello").ok());
  // Waiting for the final phase makes sure the first connection is settled before the second phone
  // tries.
  EXPECT_EQ(wait_final(handle).error, "HELLO inválido");
  // The listener is still bound until the thread ends, but nobody answers.
  auto second = testing::pair_phone(handle.qr());
  EXPECT_FALSE(second.ok());
}

TEST_F(Pairing, ExpiresWithoutAPhoneAndIsClosedByCancel) {
  PairingHandle expiring = start(0, PairingTimings{50ms, 10ms, 100ms});
  PairingStatus expired = wait_final(expiring);
  EXPECT_EQ(expired.phase, "expired");
  // Expiry is told by the phase alone; there is no error text to show.
  EXPECT_EQ(expired.error, std::nullopt);

  // The share outlives the handle, so the status can still be read after the drop.
  // PairingServer::status would need the handle, hence the direct copies below.
  auto shared = [&] {
    PairingHandle dropped = start();
    return dropped.shared();
  }();  // the handle's drop raises the flag
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (shared->status.copy_or(PairingStatus{}).phase == "waiting" && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(5ms);
  // A cancel before any phone has connected ends as "closed", while one during a connection ends
  // as "error" with "cancelado".
  EXPECT_EQ(shared->status.copy_or(PairingStatus{}).phase, "closed");
}

TEST_F(Pairing, ACancelReachesASilentConnectedPhone) {
  PairingHandle handle = start();
  auto qr = testing::read_pairing_qr(handle.qr()).value();
  PhoneLink silent(platform::Stream::connect("127.0.0.1", qr.port).value());
  // The cancel must not come before this phase, or it would end the wait for a phone and give
  // "closed" instead.
  EXPECT_EQ(wait_phase_beyond(handle, {"waiting"}).phase, "connected");
  PairingServer::cancel(handle);
  PairingStatus s = wait_final(handle);
  EXPECT_EQ(s.phase, "error");
  EXPECT_EQ(s.error, "cancelado");
}

TEST_F(Pairing, ACancelEndsAConnectionWhateverThePhoneSends) {
  // Reads wake only every 30 s and the hello may take a minute: only the
  // cancel itself can end this connection soon.
  std::optional<PairingHandle> handle = start(0, PairingTimings{600s, 10ms, 30s, 60s});
  auto qr = testing::read_pairing_qr(handle->qr()).value();
  platform::Stream phone = platform::Stream::connect("127.0.0.1", qr.port).value();
  testing::Trickler trickle(phone, 50ms);
  EXPECT_EQ(wait_phase_beyond(*handle, {"waiting"}).phase, "connected");
  std::this_thread::sleep_for(200ms);  // a few bytes are in

  // Our own share is taken before the handle goes, so that the count below can fall to exactly
  // one.
  std::shared_ptr<PairingShared> shared = handle->shared();
  handle.reset();  // stop_pairing drops the handle
  // The 10 s allowed here are well below the 30 s read time-out and the 60 s hello deadline, so
  // neither of those can make the test pass.
  EXPECT_TRUE(testing::closes_within(phone, 10s));
  // The thread is gone once it has let go of its share.
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (shared.use_count() > 1 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(shared.use_count(), 1);
  // With no other owner left the status is final, so it is read once without polling.
  PairingStatus s = shared->status.copy_or(PairingStatus{});
  EXPECT_EQ(s.phase, "error");
  EXPECT_EQ(s.error, "cancelado");
}

TEST_F(Pairing, TheHelloMustBeWholeByItsDeadline) {
  // Reads wake after 30 s but the hello is due after 300 ms, so the deadline has to end a blocked
  // read by itself.
  const PairingTimings timings{600s, 10ms, 30s, 300ms};
  // The silent phone tests a read that gets nothing; the trickling one shows that arriving bytes
  // do not push the deadline back.
  for (const bool trickles : {false, true}) {
    PairingHandle handle = start(0, timings);
    auto qr = testing::read_pairing_qr(handle.qr()).value();
    platform::Stream phone = platform::Stream::connect("127.0.0.1", qr.port).value();
    // Declared after the phone's stream, so it is destroyed before the stream it was given.
    std::optional<testing::Trickler> trickle;
    if (trickles) trickle.emplace(phone, 50ms);
    EXPECT_TRUE(testing::closes_within(phone, 10s)) << trickles;
    PairingStatus s = wait_final(handle);
    EXPECT_EQ(s.phase, "error") << trickles;
    EXPECT_EQ(s.error, "HELLO no llegó a tiempo") << trickles;
  }
  EXPECT_TRUE(store().trusted_devices().value().empty());

  // The deadline is the hello's alone: a paired phone may pause in its session.
  PairingHandle handle = start(0, timings);
  auto paired = testing::pair_phone(handle.qr());
  ASSERT_TRUE(paired.ok()) << paired.error();
  // The pause is twice the hello's 300 ms, so a deadline still running in the session would have
  // closed it by now.
  std::this_thread::sleep_for(600ms);
  auto ack = testing::request(*paired->session.link, "DATA", testing::envelope_json("tarde", "supplier", R"({"id":"s"})"));
  ASSERT_TRUE(ack.ok()) << ack.error();
  EXPECT_EQ(ack->type, "ACK");
  ASSERT_TRUE(paired->session.link->send("CLOSE", "{}").ok());
  EXPECT_EQ(wait_final(handle).phase, "done");
}

TEST_F(Pairing, AStartThatFailsLeavesNothingBehind) {
  auto foreign = PairingServer::start("192.0.2.1", 0, db(), 0, kQuick);  // not an address of this machine
  ASSERT_FALSE(foreign.ok());
  // The text of the system's own error has to reach the caller, not just a general message.
  EXPECT_NE(foreign.error().find("(os error"), std::string::npos) << foreign.error();

  // A directory under the database's name makes opening the store fail on any platform, so start
  // itself must report it.
  std::filesystem::create_directories(dir_ / "carpeta.db");
  auto unopenable = PairingServer::start("127.0.0.1", 0, dir_ / "carpeta.db", 0, kQuick);
  ASSERT_FALSE(unopenable.ok());
  EXPECT_FALSE(unopenable.error().empty());
}

TEST_F(Pairing, APoisonedStatusReadsAsAFixedError) {
  PairingHandle handle = start();
  // Once poisoned, the status can no longer be read as stored, so the fixed answer below, with
  // both counts at zero, has to come from PairingServer::status.
  testing::poison(handle.shared()->status);
  PairingStatus s = PairingServer::status(handle);
  EXPECT_EQ(s.phase, "error");
  EXPECT_EQ(s.error, "estado bloqueado");
  EXPECT_EQ(s.received, 0u);
  EXPECT_EQ(s.sent, 0u);
}

}  // namespace
}  // namespace zunda
