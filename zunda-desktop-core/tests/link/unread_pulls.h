// Phones that PULL a long reply and never read it, as a phone whose app froze
// mid-sync leaves its sessions: each on a connection with a 4 KB receive
// buffer, its system keeping the connection and announcing a shut window. The
// load test and the benchmark of what the desktop holds for them share these.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "base/result.h"
#include "json/json.h"
#include "phone_flows.h"
#include "store/store.h"

namespace zunda::testing {

inline constexpr std::size_t kSmallReceiveBuffer = 4096;

// 40 agenda items of 50 KB queued for the phone: one PULL_RESULT of about
// 2.7 MB. Their transfer ids, oldest first.
inline Result<std::vector<std::string>> queue_large_outbox(Store& store) {
  std::vector<std::string> ids;
  for (int i = 0; i < 40; ++i) {
    json::Object item;
    item.set("id", "nota-" + std::to_string(i));
    item.set("texto", std::string(50'000, 'n'));
    auto id = store.save_item("organizer_item", json::Value(std::move(item)), true);
    if (!id) return std::move(id).take_error();
    ids.push_back(*id);
  }
  return ids;
}

// A session of the phone with one DATA (transfer id `id`) acknowledged; with a
// receive buffer, on a connection whose buffer is that small.
inline Result<PhoneSession> spoken_session_on(std::uint16_t port, const PairedPhone& phone, const std::string& id,
                                              std::size_t receive_buffer = 0) {
  auto resumed = [&]() -> Result<Resumed> {
    if (receive_buffer == 0) return resume_phone("127.0.0.1", port, phone);
    auto stream = platform::Stream::connect_from("127.0.0.1", "127.0.0.1", port, receive_buffer);
    if (!stream) return std::move(stream).take_error();
    return resume_phone_on(std::move(*stream), phone);
  }();
  if (!resumed) return std::move(resumed).take_error();
  if (!resumed->session) return fail(resumed->reject_reason);
  auto ack = request(*resumed->session->link, "DATA", envelope_json(id, "supplier", R"({"id":"s"})"));
  if (!ack) return std::move(ack).take_error();
  if (ack->type != "ACK") return fail(ack->type);
  return std::move(*resumed->session);
}

// `count` sessions of the phone started together, session i acknowledging the
// DATA `prefix` + i; once all have spoken, each sends PULL and reads nothing
// more. Spoken, no session is closed to make room for another. Beyond 32
// hellos at once the desktop closes the oldest unanswered one, and its phone
// tries again, as a phone does.
inline Result<std::vector<PhoneSession>> sessions_that_never_read_their_pull(std::uint16_t port,
                                                                              const PairedPhone& phone,
                                                                              const std::string& prefix,
                                                                              std::size_t count) {
  std::vector<Result<PhoneSession>> started;
  for (std::size_t i = 0; i < count; ++i) started.emplace_back(fail("sin empezar"));
  {
    std::vector<std::thread> phones;
    for (std::size_t i = 0; i < count; ++i)
      phones.emplace_back([&, i] {
        for (int tries = 0; tries < 10 && !started[i]; ++tries)
          started[i] = spoken_session_on(port, phone, prefix + std::to_string(i), kSmallReceiveBuffer);
      });
    for (std::thread& t : phones) t.join();
  }
  std::vector<PhoneSession> sessions;
  for (std::size_t i = 0; i < count; ++i) {
    if (!started[i]) return fail(prefix + std::to_string(i) + ": " + started[i].error());
    sessions.push_back(std::move(*started[i]));
  }
  for (PhoneSession& s : sessions) {
    if (auto sent = s.link->send("PULL", "{}"); !sent) return std::move(sent).take_error();
  }
  return sessions;
}

// True once the first bytes of every session's reply have reached its phone.
inline bool every_reply_reached(std::vector<PhoneSession>& sessions) {
  using namespace std::chrono_literals;
  for (PhoneSession& s : sessions) {
    if (auto reached = s.link->writer().wait_readable(0ms); !reached.ok() || !*reached) return false;
  }
  return true;
}

}  // namespace zunda::testing
