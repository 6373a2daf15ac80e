// The encrypted session against our own phone, over a socket pair and over
// 127.0.0.1: a whole synchronisation, and the attacks a phone on the network
// could try, each of which ends the session with its text and stores nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <string>
#include <thread>

#include "../support/temp_dir.h"
#include "base/base64.h"
#include "link/pairing_server.h"
#include "link/session.h"
#include "link/wire_records.h"
#include "pairing/keys.h"
#include "phone.h"
#include "phone_flows.h"
#include "store/envelope.h"
#include "transports.h"

namespace zunda {
namespace {

using namespace std::chrono_literals;
using testing::PhoneLink;
using testing::PhonePairing;
using testing::Transport;

constexpr const char* kPairingId = "Qr7mZt2LkP9xWv4NcB6hJd3F";
constexpr const char* kContext = "NwFZ5H7VGMWrlNRzJ2co1W3xNGf4ZQPHEC5o0CvPYZo=";

std::string envelope(const std::string& transfer_id) {
  return R"({"protocolVersion":1,"transferId":")" + transfer_id +
         R"(","sourceDeviceId":"phone-1","createdAt":"2026-01-05T10:00:00Z","payloadType":"supplier","payload":{"id":")" +
         transfer_id + R"(","nombre":"Ferretería"}})";
}

class Session : public ::testing::TestWithParam<Transport> {
 protected:
  Store open_store() { return std::move(Store::open(dir_ / db_name_)).value(); }

  // Both ends agree on keys as a pairing does, then the desktop runs its session.
  void start(std::optional<std::chrono::milliseconds> session_idle = std::nullopt,
             std::size_t phone_receive_buffer = 0) {
    auto ends = testing::connect_ends(GetParam(), phone_receive_buffer);
    const X25519Secret desktop_secret = generate_secret();
    const std::string desktop_b64 = encode_public_key(public_key_of(desktop_secret));
    const PhonePairing phone;
    auto shared = x25519_agree(desktop_secret, parse_public_key(phone.public_key_b64).value()).value();
    inbound_ = derive_session_keys(shared, kPairingId, kContext, desktop_b64, phone.public_key_b64,
                                   Direction::Inbound).value();
    outbound_ = derive_session_keys(shared, kPairingId, kContext, desktop_b64, phone.public_key_b64,
                                    Direction::Outbound).value();

    auto connection = std::move(open_connection(std::move(ends.desktop), 50ms)).value();
    result_ = std::async(std::launch::async, [this, session_idle, connection = std::move(connection)]() mutable {
      Store store = open_store();
      Status ended = run_session(std::move(connection),
                                 SessionSetup{.inbound = *inbound_,
                                              .outbound = *outbound_,
                                              .pairing_id = kPairingId,
                                              .store = store,
                                              .stop = shared_.cancel,
                                              .first_payload =
                                                  json::parse(R"({"stage":"resume","ok":true})").value(),
                                              .on_counter = [this](const CounterEvent& e) { bump_counter(shared_, e); },
                                              .session_idle = session_idle});
      ended_at_ = std::chrono::steady_clock::now();
      return ended;
    });
    phone_.emplace(std::move(ends.phone));
    phone_->start_session(phone.session_keys(desktop_b64, kPairingId, kContext).value(), kPairingId);

    auto opening = phone_->receive();
    ASSERT_TRUE(opening.ok()) << opening.error();
    ASSERT_TRUE(opening->has_value());
    EXPECT_EQ((*opening)->type, "ACK");
    EXPECT_EQ(json::write((*opening)->payload), R"({"ok":true,"stage":"resume"})");
  }

  Status finish() {
    if (result_.wait_for(20s) != std::future_status::ready) {
      shared_.cancel = true;
      ADD_FAILURE() << "the session did not end";
    }
    return result_.get();
  }

  // The phone's frame and the desktop's reply, as compact JSON.
  std::string exchange(std::string_view type, std::string_view plaintext, std::string_view reply_type) {
    EXPECT_TRUE(phone_->send(type, plaintext).ok());
    auto reply = phone_->receive();
    if (!reply.ok() || !reply->has_value()) {
      ADD_FAILURE() << "no reply to " << type << (reply.ok() ? "" : ": " + reply.error());
      return "";
    }
    EXPECT_EQ((*reply)->type, reply_type);
    return json::write((*reply)->payload);
  }

  std::int64_t stored() { return open_store().count_received().value(); }

  testing::TempDir dir_;
  std::string db_name_ = "zunda-redirazora.db";
  std::optional<SessionKeys> inbound_, outbound_;
  PairingShared shared_;
  std::future<Status> result_;
  std::chrono::steady_clock::time_point ended_at_;  // set before result_ is ready
  std::optional<PhoneLink> phone_;
};

TEST_P(Session, WholeSynchronisation) {
  std::string queued[2];
  {
    Store store = open_store();
    queued[0] = store.save_item("organizer_item", json::parse(R"({"id":"a1","updatedAt":"1"})").value(), true).value();
    queued[1] = store.save_item("tax_profile", json::parse(R"({"id":"p1","updatedAt":"1"})").value(), true).value();
  }
  const std::int64_t before = stored();
  start();

  for (const char* id : {"t1", "t2", "t3"})
    EXPECT_EQ(exchange("DATA", envelope(id), "ACK"), std::string(R"({"duplicate":false,"ok":true,"transferId":")") + id + "\"}");
  EXPECT_EQ(exchange("DATA", envelope("t2"), "ACK"), R"({"duplicate":true,"ok":true,"transferId":"t2"})");
  // A refused envelope is answered and the session goes on.
  EXPECT_EQ(exchange("DATA", "{}", "ERROR"), R"({"message":"protocolVersion no soportado","ok":false})");

  // Two frames in one segment: the second stays buffered for the next read.
  ASSERT_TRUE(phone_->send_together({{"DATA", envelope("t4")}, {"PULL", ""}}).ok());
  auto data_reply = phone_->receive();
  ASSERT_TRUE(data_reply.ok() && data_reply->has_value());
  EXPECT_EQ(json::write((*data_reply)->payload), R"({"duplicate":false,"ok":true,"transferId":"t4"})");
  auto pull_reply = phone_->receive();
  ASSERT_TRUE(pull_reply.ok() && pull_reply->has_value());
  EXPECT_EQ((*pull_reply)->type, "PULL_RESULT");
  const std::string items = json::write((*pull_reply)->payload);

  // The outbox comes oldest first, the same again until it is marked delivered.
  const json::Value pulled = json::parse(items).value();
  ASSERT_EQ(pulled.object().find("items")->array().size(), 2u);
  EXPECT_EQ(pulled.object().find("items")->array()[0].object().find("transferId")->string(), queued[0]);
  EXPECT_EQ(pulled.object().find("items")->array()[1].object().find("transferId")->string(), queued[1]);
  EXPECT_EQ(exchange("PULL", "", "PULL_RESULT"), items);

  const std::string delivered = R"({"transferIds":[")" + queued[0] + R"(",1,")" + queued[1] + R"(","otro"]})";
  EXPECT_EQ(exchange("DELIVERED", delivered, "ACK"), R"({"delivered":2,"ok":true})");
  EXPECT_EQ(exchange("DELIVERED", "{}", "ACK"), R"({"delivered":0,"ok":true})");
  EXPECT_EQ(exchange("DELIVERED", "no es JSON", "ACK"), R"({"delivered":0,"ok":true})");
  EXPECT_EQ(exchange("PULL", "", "PULL_RESULT"), R"({"items":[],"ok":true})");

  ASSERT_TRUE(phone_->send("CLOSE", "").ok());
  auto after_close = phone_->receive();
  ASSERT_TRUE(after_close.ok()) << after_close.error();
  EXPECT_FALSE(after_close->has_value());  // CLOSE gets no reply
  const Status result = finish();
  EXPECT_TRUE(result.ok()) << result.error();

  EXPECT_EQ(stored(), before + 4);
  EXPECT_EQ(shared_.status.copy_or({}).received, 4u);
  EXPECT_EQ(shared_.status.copy_or({}).sent, 2u);
}

// An outbox row whose envelope is written in exactly `size` bytes.
void queue_sized(Store& store, const std::string& transfer_id, std::size_t size, const std::string& created_at) {
  const std::string frame = R"({"pad":"","transferId":")" + transfer_id + R"("})";
  const std::string text = R"({"pad":")" + std::string(size - frame.size(), 'x') + frame.substr(8);
  ASSERT_EQ(text.size(), size);
  auto insert = Statement::prepare(store.connection(), "INSERT INTO outbox VALUES(?1,?2,?3,NULL)");
  ASSERT_TRUE(insert.ok()) << insert.error();
  insert->bind_text(1, transfer_id);
  insert->bind_text(2, text);
  insert->bind_text(3, created_at);
  ASSERT_TRUE(insert->execute().ok());
}

TEST_P(Session, APullTakesTheOldestEnvelopesThatFitOneLine) {
  // Every reply of this test has a one-digit sequence number, so one room serves them all.
  const std::size_t room = pull_items_room(kPairingId, 1);
  ASSERT_EQ(room, pull_items_room(kPairingId, 9));
  const std::size_t part = 5'000'000;
  {
    Store store = open_store();
    queue_sized(store, "exacto-1", part, "2026-01-01T00:00:01+00:00");
    queue_sized(store, "exacto-2", room - part - 1, "2026-01-01T00:00:02+00:00");  // with its comma, the room
    queue_sized(store, "sobra-1", part, "2026-01-01T00:00:03+00:00");
    queue_sized(store, "sobra-2", room - part, "2026-01-01T00:00:04+00:00");  // one byte too many beside sobra-1
    // No line could ever carry this one: it is passed over, and holds nothing back.
    queue_sized(store, "nunca", room + 1, "2026-01-01T00:00:00+00:00");
  }
  start();
  const std::vector<std::vector<std::string>> pulls = {{"exacto-1", "exacto-2"}, {"sobra-1"}, {"sobra-2"}, {}};
  for (const std::vector<std::string>& expected : pulls) {
    ASSERT_TRUE(phone_->send("PULL", "").ok());
    auto reply = phone_->receive();  // read by the phone's own line reader, within its 16 MiB
    ASSERT_TRUE(reply.ok()) << reply.error();
    ASSERT_TRUE(reply->has_value());
    const std::vector<std::string> ids = testing::pulled_transfer_ids((*reply)->payload);
    EXPECT_EQ(ids, expected);
    if (ids.empty()) continue;
    EXPECT_EQ(exchange("DELIVERED", testing::delivered_json(ids), "ACK"),
              R"({"delivered":)" + std::to_string(ids.size()) + R"(,"ok":true})");
  }
  ASSERT_TRUE(phone_->send("CLOSE", "").ok());
  const Status result = finish();
  EXPECT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(open_store().count_pending().value(), 1);  // the one no line can carry
}

TEST(PullResultLine, TheRoomIsTheMostThatKeepsTheSealedLineWithinItsBudget) {
  // A resume's pairing id with both fields at their limit, every byte written as a six-byte escape.
  const std::string longest = resume_pairing_id(std::string(64, '\x01'), std::string(64, '\x01'));
  const struct {
    std::string pairing_id;
    std::uint64_t seq;
  } cases[] = {
      {kPairingId, 1},
      {"comillas \" y \\ barra", 10},
      {longest, std::numeric_limits<std::uint64_t>::max() - 1},
  };
  const SessionKeys keys;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pairing_id + " " + std::to_string(c.seq));
    const std::size_t room = pull_items_room(c.pairing_id, c.seq);
    for (const std::size_t items : {room, room + 1}) {
      // One item of exactly that many bytes, as the reply writes it.
      const std::string plaintext = R"({"items":[")" + std::string(items - 2, 'x') + R"("],"ok":true})";
      const std::size_t line =
          encrypted_frame_json(encrypt_frame(keys, c.pairing_id, "PULL_RESULT", c.seq, plaintext).value()).size() + 1;
      if (items == room) {
        EXPECT_LE(line, MAX_LINE_BYTES);
        EXPECT_GT(line, MAX_LINE_BYTES - 4);  // within one Base64 group of the budget
      } else {
        EXPECT_GT(line, MAX_LINE_BYTES);
      }
    }
  }
  // What the outbox takes fits every session's line alone.
  EXPECT_EQ(kMaxQueuedEnvelopeBytes, pull_items_room(longest, std::numeric_limits<std::uint64_t>::max() - 1));
}

TEST_P(Session, PhoneThatJustClosesEndsItWell) {
  start();
  EXPECT_EQ(exchange("DATA", envelope("t1"), "ACK"), R"({"duplicate":false,"ok":true,"transferId":"t1"})");
  phone_->close();
  const Status result = finish();
  EXPECT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(stored(), 1);
}

TEST_P(Session, StopFlagEndsAWaitingSession) {
  start();
  shared_.cancel = true;
  const Status result = finish();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "cancelado");
}

// The idle limit on its own, with a short bound: a phone that falls silent
// after an acknowledged DATA ends the session as if it had closed, once the
// bound has passed since the desktop's reply; the envelope stays stored.
TEST_P(Session, APhoneSilentPastTheIdleLimitEndsItAsIfItHadClosed) {
  start(300ms);
  EXPECT_EQ(exchange("DATA", envelope("t1"), "ACK"), R"({"duplicate":false,"ok":true,"transferId":"t1"})");
  const auto answered = std::chrono::steady_clock::now();
  const Status result = finish();
  EXPECT_TRUE(result.ok()) << result.error();
  const auto waited = ended_at_ - answered;
  EXPECT_GE(waited, 290ms);
  EXPECT_LT(waited, 5s);
  auto after = phone_->receive();  // the desktop closed without a word
  EXPECT_TRUE(!after.ok() || !after->has_value());
  EXPECT_EQ(stored(), 1);
}

// A frame every 100 ms keeps a session with a 300 ms bound going for well
// over the bound, each frame answered; the bound counts from the last reply.
TEST_P(Session, AFrameWithinTheIdleLimitEachTimeKeepsTheSessionGoing) {
  start(300ms);
  const auto until = std::chrono::steady_clock::now() + 1500ms;
  int sent = 0;
  while (std::chrono::steady_clock::now() < until && sent < 100) {
    const std::string id = "lento-" + std::to_string(sent++);
    ASSERT_EQ(exchange("DATA", envelope(id), "ACK"), R"({"duplicate":false,"ok":true,"transferId":")" + id + "\"}");
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(result_.wait_for(0ms), std::future_status::timeout) << "the session ended while the phone spoke";
  ASSERT_TRUE(phone_->send("CLOSE", "").ok());
  const Status result = finish();
  EXPECT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(stored(), sent);
}

// The bound is for the whole next frame: a phone that trickles one byte of
// it at a time past the bound is cut off too, and nothing of it is stored.
TEST_P(Session, AFrameTrickledPastTheIdleLimitEndsTheSessionAndStoresNothing) {
  start(300ms);
  std::string line = encrypted_frame_json(phone_->seal("DATA", envelope("t1"), 0));
  std::atomic<bool> cut{false};
  std::thread trickle([&] {
    for (std::size_t i = 0; i + 1 < line.size() && i < 100 && !cut; ++i) {
      if (!phone_->writer().write_all(line.substr(i, 1)).ok()) break;
      std::this_thread::sleep_for(20ms);
    }
  });
  const Status result = finish();
  cut = true;
  trickle.join();
  EXPECT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(stored(), 0);
}

// A phone that sends PULL and then takes nothing of the reply ends the session
// as if it had closed, once the idle bound has passed: whether the reply waits
// in the system's buffers or is too long for them and its write stalls. The
// DATA before it stays stored and nothing was delivered.
TEST_P(Session, APhoneThatTakesNothingOfAReplyEndsItOnceTheIdleBoundHasPassed) {
  struct Case {
    const char* name;
    std::size_t envelope_bytes;
    int envelopes;
  };
  const Case cases[] = {
      {"a short reply", 100'000, 1},
      {"a reply of a megabyte", 1'000'000, 1},
      {"a reply longer than every buffer", 1'000'000, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db_name_ = std::string(c.name) + ".db";
    {
      Store store = open_store();
      for (int i = 0; i < c.envelopes; ++i) {
        const std::string n = std::to_string(i);
        queue_sized(store, "sin-leer-" + n, c.envelope_bytes, "2026-01-01T00:00:0" + n + "+00:00");
      }
    }
    start(300ms);
    EXPECT_EQ(exchange("DATA", envelope("t1"), "ACK"), R"({"duplicate":false,"ok":true,"transferId":"t1"})");
    ASSERT_TRUE(phone_->send("PULL", "").ok());
    const auto pulled = std::chrono::steady_clock::now();
    const Status result = finish();
    EXPECT_TRUE(result.ok()) << result.error();
    EXPECT_GE(ended_at_ - pulled, 290ms);
    EXPECT_LT(ended_at_ - pulled, 10s);
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(open_store().count_pending().value(), c.envelopes);
    phone_.reset();
  }
}

// A phone that reads a long reply at a slow pace, for several times the idle
// bound, is never cut: the wait for its next frame starts once its system has
// taken the whole reply, which it then acknowledges. Its system holds about
// two of its reads, far less than it reads in the bound; what a system holds
// beyond the bound's reading is not seen from here (see SyncServerLimits).
TEST_P(Session, APhoneReadingALongReplySlowlyIsNeverCut) {
  std::vector<std::string> ids;
  {
    Store store = open_store();
    for (int i = 0; i < 4; ++i) {
      ids.push_back("lenta-" + std::to_string(i));
      queue_sized(store, ids.back(), 500'000, "2026-01-01T00:00:0" + std::to_string(i) + "+00:00");
    }
  }
  start(300ms, 64 * 1024);
  ASSERT_TRUE(phone_->send("PULL", "").ok());
  const auto pulled = std::chrono::steady_clock::now();
  auto reply = phone_->receive_slowly(64 * 1024, 20ms, 60s);
  const auto read_for = std::chrono::steady_clock::now() - pulled;
  ASSERT_TRUE(reply.ok()) << reply.error();
  ASSERT_TRUE(reply->has_value()) << "the desktop closed while the phone read";
  EXPECT_EQ((*reply)->type, "PULL_RESULT");
  EXPECT_EQ(testing::pulled_transfer_ids((*reply)->payload), ids);
  EXPECT_GT(read_for, 600ms) << "read too fast to show the pace";
  EXPECT_EQ(exchange("DELIVERED", testing::delivered_json(ids), "ACK"), R"({"delivered":4,"ok":true})");
  ASSERT_TRUE(phone_->send("CLOSE", "").ok());
  const Status result = finish();
  EXPECT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(open_store().count_pending().value(), 0);
}

// What an attacker sends once the session is open.
struct Attack {
  const char* name;
  std::function<void(PhoneLink&)> send;
  const char* error;
};

EncryptedFrame changed(PhoneLink& phone, const char* type, const std::string& plaintext, std::uint64_t seq,
                       const std::function<void(EncryptedFrame&)>& change) {
  EncryptedFrame frame = phone.seal(type, plaintext, seq);
  change(frame);
  return frame;
}

const Attack kAttacks[] = {
    {"wrong sequence",
     [](PhoneLink& p) { (void)p.send_frame(p.seal("DATA", envelope("t1"), 1)); },
     "secuencia inválida: se esperaba 0 y llegó 1"},
    {"wrong sequence before a bad seal",
     [](PhoneLink& p) {
       (void)p.send_frame(changed(p, "DATA", envelope("t1"), 3, [](EncryptedFrame& f) { f.type = "PULL"; }));
     },
     "secuencia inválida: se esperaba 0 y llegó 3"},
    {"replayed frame",
     [](PhoneLink& p) {
       const EncryptedFrame pull = p.seal("PULL", "", 0);
       (void)p.send_frame(pull);
       (void)p.receive();
       (void)p.send_frame(pull);
     },
     "secuencia inválida: se esperaba 1 y llegó 0"},
    {"tampered ciphertext",
     [](PhoneLink& p) {
       (void)p.send_frame(changed(p, "DATA", envelope("t1"), 0, [](EncryptedFrame& f) {
         std::string sealed = decode_b64(f.ciphertext_b64).value();
         sealed[10] ^= 0x01;
         f.ciphertext_b64 = encode_b64(sealed);
       }));
     },
     "mensaje no auténtico"},
    {"type changed after sealing",
     [](PhoneLink& p) {
       (void)p.send_frame(changed(p, "DATA", envelope("t1"), 0, [](EncryptedFrame& f) { f.type = "PULL"; }));
     },
     "mensaje no auténtico"},
    {"another pairing id",
     [](PhoneLink& p) {
       (void)p.send_frame(changed(p, "DATA", envelope("t1"), 7, [](EncryptedFrame& f) { f.pairing_id = "otro"; }));
     },
     "pairingId distinto"},
    {"unknown type",
     [](PhoneLink& p) { (void)p.send("PING", ""); },
     "tipo de mensaje no soportado"},
    {"wrong version",
     [](PhoneLink& p) {
       (void)p.send_frame(changed(p, "DATA", envelope("t1"), 0, [](EncryptedFrame& f) { f.v = "2.0.1"; }));
     },
     "versión de protocolo no soportada"},
    {"bad Base64",
     [](PhoneLink& p) {
       (void)p.send_frame(changed(p, "DATA", envelope("t1"), 0, [](EncryptedFrame& f) { f.ciphertext_b64[0] = '*'; }));
     },
     "Invalid symbol 42, offset 0."},
    {"not a frame",
     [](PhoneLink& p) { (void)p.send_line(R"({"v":"2.0.0","pairingId":"Qr7mZt2LkP9xWv4NcB6hJd3F","type":"DATA","seq":0})"); },
     "marco inválido"},
    {"empty line", [](PhoneLink& p) { (void)p.send_line(""); }, "marco inválido"},
    {"oversized line",
     [](PhoneLink& p) { (void)p.send_line(std::string(MAX_LINE_BYTES, ' ')); },
     "mensaje demasiado grande"},
    {"invalid UTF-8",
     [](PhoneLink& p) {
       (void)p.send_frame(changed(p, "DATA", envelope("t1"), 0, [](EncryptedFrame& f) { f.pairing_id += "\xC3"; }));
     },
     "UTF-8 inválido"},
};

TEST_P(Session, AttacksEndTheSessionAndStoreNothing) {
  for (const Attack& attack : kAttacks) {
    SCOPED_TRACE(attack.name);
    db_name_ = std::string(attack.name) + ".db";
    (void)shared_.status.with([](PairingStatus& s) { s = {}; });
    start();
    std::thread attacker([&] { attack.send(*phone_); });
    const Status result = finish();
    attacker.join();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), attack.error);
    // No frame answers the attack; the phone only sees the connection close.
    auto after = phone_->receive();
    EXPECT_TRUE(!after.ok() || !after->has_value());
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(shared_.status.copy_or({}).received, 0u);
    phone_.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, Session, ::testing::Values(Transport::socket_pair, Transport::loopback),
                         [](const auto& info) { return std::string(testing::transport_name(info.param)); });

}  // namespace
}  // namespace zunda
