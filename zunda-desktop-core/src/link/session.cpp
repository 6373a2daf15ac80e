// The session loop and its replies.
#include "link/session.h"

#include <sodium.h>

#include <algorithm>

#include "pairing/frame.h"
#include "pairing/labels.h"
#include "link/wire_records.h"
#include "platform/memory.h"

namespace zunda {

namespace {

json::Value object_of(std::initializer_list<std::pair<const char*, json::Value>> members) {
  json::Object o;
  for (const auto& [key, value] : members) o.set(key, value);
  return o;
}

json::Value pull_result(json::Array items) { return object_of({{"items", std::move(items)}, {"ok", true}}); }

struct Reply {
  std::string type;
  json::Value payload;
};

// What the desktop answers, under the sequence number reply_seq, to one opened
// frame; none for CLOSE.
Result<std::optional<Reply>> answer(const EncryptedFrame& frame, std::string_view plaintext, SessionSetup& setup,
                                    std::uint64_t reply_seq) {
  if (frame.type == "DATA") {
    auto receipt = setup.store.receive_envelope(plaintext);
    if (!receipt) {
      return std::optional<Reply>(Reply{"ERROR", object_of({{"message", receipt.error()}, {"ok", false}})});
    }
    if (receipt->stored && setup.on_counter) setup.on_counter(ItemReceived{});
    return std::optional<Reply>(Reply{"ACK", object_of({{"duplicate", !receipt->stored},
                                                        {"ok", true},
                                                        {"transferId", receipt->transfer_id}})});
  }
  if (frame.type == "PULL") {
    // Only what one line carries: the phone refuses a longer one, and the rest
    // wait, oldest first, for the next PULL.
    auto items = setup.store.pending_envelopes(pull_items_room(setup.pairing_id, reply_seq));
    if (!items) return std::move(items).take_error();
    return std::optional<Reply>(Reply{"PULL_RESULT", pull_result(std::move(*items))});
  }
  if (frame.type == "DELIVERED") {
    std::vector<std::string> ids;
    if (auto body = json::parse(plaintext); body && body->is_object()) {
      if (const json::Value* list = body->object().find("transferIds"); list && list->is_array())
        ids = collect_string_elements(list->array());
    }
    auto marked = setup.store.mark_delivered(ids);
    if (!marked) return std::move(marked).take_error();
    if (setup.on_counter) setup.on_counter(ItemsDelivered{*marked});
    return std::optional<Reply>(Reply{"ACK", object_of({{"delivered", *marked}, {"ok", true}})});
  }
  if (frame.type == "CLOSE") return std::optional<Reply>();
  return fail("tipo de mensaje no soportado");
}

}  // namespace

// Never none: a PULL would wait for ever.
ReplyTurns::ReplyTurns(std::size_t at_once) : free_(std::max<std::size_t>(at_once, 1)) {}

void ReplyTurns::Turn::give_back() {
  if (turns_ == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(turns_->mutex_);
    ++turns_->free_;
  }
  turns_->freed_.notify_one();
  turns_ = nullptr;
}

std::optional<ReplyTurns::Turn> ReplyTurns::take(const std::atomic<bool>& stop) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The stop flag is looked at now and then, as the server's other waits do.
  while (free_ == 0) {
    if (stop.load()) return std::nullopt;
    freed_.wait_for(lock, std::chrono::milliseconds{100});
  }
  if (stop.load()) return std::nullopt;
  --free_;
  return Turn(*this);
}

std::size_t pull_items_room(std::string_view pairing_id, std::uint64_t seq) {
  // The line less its ciphertext: the frame's other fields, and its LF.
  const std::size_t frame =
      encrypted_frame_json(EncryptedFrame{std::string(PROTOCOL_VERSION), std::string(pairing_id), "PULL_RESULT", seq, ""})
          .size() +
      1;
  const std::size_t empty_reply = json::write(pull_result({})).size();
  constexpr std::size_t tag = crypto_aead_xchacha20poly1305_ietf_ABYTES;
  if (frame >= MAX_LINE_BYTES) return 0;
  // Base64 spends 4 characters on every 3 sealed bytes, and 4 on a last group
  // of 1 or 2.
  const std::size_t sealed = (MAX_LINE_BYTES - frame) / 4 * 3;
  return sealed < tag + empty_reply ? 0 : sealed - tag - empty_reply;
}

std::vector<std::string> collect_string_elements(const json::Array& elements) {
  std::vector<std::string> out;
  out.reserve(4);
  for (const json::Value& e : elements)
    if (e.is_string()) out.push_back(e.string());
  return out;
}

namespace {

// The reply's line, made once in the form it is sent: each step's text is
// dropped as soon as the next is made from it.
Result<std::string> frame_line(const SessionKeys& keys, std::string_view pairing_id, std::string_view type,
                               std::uint64_t seq, json::Value payload) {
  std::string plaintext = json::write(payload);
  payload = json::Value();
  auto sealed = seal_frame(keys, pairing_id, type, seq, plaintext);
  plaintext = std::string();
  if (!sealed) return std::move(sealed).take_error();
  return encrypted_frame_line(
      EncryptedFrame{std::string(PROTOCOL_VERSION), std::string(pairing_id), std::string(type), seq, ""}, *sealed);
}

// Making a reply of more than this frees pieces of about its size, which the
// heaps would keep unless asked.
constexpr std::size_t kGiveBackAfter = std::size_t{1} << 20;

// Waits until the phone's system has taken the whole of the last reply, or
// the phone has begun to send again; false once it has taken no byte of it
// for the whole bound. What it took is looked at as the bounded write looks
// at it, so the idle wait that follows starts at most a small part of the
// bound late.
Result<bool> reply_taken(PhoneConnection& connection, const std::atomic<bool>& stop,
                         std::chrono::milliseconds bound) {
  using Clock = platform::PeerProgress::Clock;
  auto untaken = connection.writer.untaken_bytes();
  if (!untaken) return std::move(untaken).take_error();
  platform::PeerProgress progress(*untaken, Clock::now(), bound);
  while (*untaken > 0 && !connection.reader.holds_bytes()) {
    if (stop.load()) return fail("cancelado");
    if (progress.stalled(Clock::now())) return false;
    auto readable = connection.writer.wait_readable(progress.next_look(Clock::now()));
    if (!readable) return std::move(readable).take_error();
    if (*readable) break;
    untaken = connection.writer.untaken_bytes();
    if (!untaken) return std::move(untaken).take_error();
    progress.looked(*untaken, Clock::now());
  }
  return true;
}

}  // namespace

Status run_session(PhoneConnection connection, SessionSetup setup) {
  std::uint64_t next_out = 0;
  std::uint64_t expected_in = 0;

  // The reply's line under the next sequence number. Once a long one is
  // made, what making it freed goes back to the system: the line is all that
  // is kept while the phone takes it, however long that is.
  auto make = [&](Reply reply) -> Result<std::string> {
    auto seq = take_sequence(next_out);
    if (!seq) return std::move(seq).take_error();
    auto line = frame_line(setup.outbound, setup.pairing_id, reply.type, *seq, std::move(reply.payload));
    if (line && line->size() > kGiveBackAfter) platform::give_back_free_memory();
    return line;
  };

  // True once the line is out and, with an idle bound, taken by the phone
  // (or the phone speaks again); false when the phone took none of it for
  // the whole bound, which ends the session as the phone's silence does.
  auto send = [&](std::string line) -> Result<bool> {
    if (!setup.session_idle) {
      if (auto sent = connection.writer.write_all(line); !sent) return std::move(sent).take_error();
      return true;
    }
    auto sent = connection.writer.write_all_bounded(line, *setup.session_idle);
    if (!sent) return std::move(sent).take_error();
    if (*sent == platform::Written::stalled) return false;
    // Not even the line is kept once the system holds all of it.
    line.clear();
    line.shrink_to_fit();
    return reply_taken(connection, setup.stop, *setup.session_idle);
  };

  auto opening = make(Reply{"ACK", setup.first_payload});
  if (!opening) return std::move(opening).take_error();
  auto opened = send(std::move(*opening));
  if (!opened) return std::move(opened).take_error();
  if (!*opened) return ok_status();
  for (;;) {
    // The wait starts once the phone has taken the last reply: a phone
    // reading a long PULL_RESULT is not idle.
    std::optional<LineDeadline> next_due;
    if (setup.session_idle)
      next_due = LineDeadline{.at = std::chrono::steady_clock::now() + *setup.session_idle, .ends_stream = true};
    auto line = read_line(connection.reader, setup.stop, MAX_LINE_BYTES, next_due);
    if (!line) return std::move(line).take_error();
    if (!line->has_value()) return ok_status();

    auto frame = parse_encrypted_frame(**line);
    if (!frame) return fail("marco inválido");
    if (frame->pairing_id != setup.pairing_id) return fail("pairingId distinto");
    if (auto in_order = check_sequence(expected_in, frame->seq); !in_order) return in_order;
    auto plaintext = decrypt_frame(setup.inbound, *frame);
    if (!plaintext) return std::move(plaintext).take_error();
    if (setup.on_opened) setup.on_opened();

    // A PULL's reply is fetched and made in a turn of the server's.
    const bool in_turn = frame->type == "PULL" && setup.pull_turns != nullptr;
    std::optional<ReplyTurns::Turn> turn = in_turn ? setup.pull_turns->take(setup.stop) : std::nullopt;
    if (in_turn && !turn) return fail("cancelado");
    auto reply = answer(*frame, *plaintext, setup, next_out);
    if (!reply) return std::move(reply).take_error();
    if (!reply->has_value()) return ok_status();
    auto made = make(std::move(**reply));
    turn.reset();
    if (!made) return std::move(made).take_error();
    auto sent = send(std::move(*made));
    if (!sent) return std::move(sent).take_error();
    if (!*sent) return ok_status();
  }
}

}  // namespace zunda
