// Envelopes per second through a whole encrypted session on 127.0.0.1: the
// phone sends 10,000 DATA frames of about 1 KiB and waits for each ACK, and the
// desktop stores every envelope before it answers. Printed beside plain SQLite
// inserts of rows of the same size (one transaction each, default synchronous
// mode), run in interleaved blocks on the same file system. It prints its
// figures; it never fails on time. Target: at least 0.6 of the plain rate.
#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>

#include "pairing/frame.h"
#include "pairing/keys.h"
#include "link/line_reader.h"
#include "link/session.h"
#include "link/wire_records.h"
#include "platform/socket.h"
#include "bench_support.h"
#include "plain_sqlite.h"
#include "store/store.h"

namespace {

using bench::Clock;
using bench::seconds_since;
// Must stay a multiple of kBlock: the loop runs whole blocks, here 20 of 500, and the rates divide
// this number by the time taken.
constexpr int kEnvelopes = 10000;
constexpr int kBlock = 500;
// Goes into the key derivation and into each frame the phone encrypts, so both must use the same
// value.
constexpr const char* kPairingId = "Qr7mZt2LkP9xWv4NcB6hJd3F";

// Wraps the same capture, with 760 characters of notes, that the plain inserts store as their
// payload.
std::string envelope_text(int n) {
  return R"({"protocolVersion":1,"transferId":"phone-)" + std::to_string(n) +
         R"(","sourceDeviceId":"0123456789abcdef","createdAt":"2026-01-15T10:00:00.000Z",)"
         R"("payloadType":"invoice_capture","payload":)" + bench::invoice_capture_text(n, 760) + "}";
}

}  // namespace

int main() {
  using namespace zunda;
  std::string pattern = (std::filesystem::temp_directory_path() / "zunda-bench-XXXXXX").string();
  // mkdtemp replaces the X's inside the string itself, so dir may be taken from it only
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path dir = pattern;

  // Both ends' keys, as a pairing leaves them.
  const X25519Secret desktop_secret = generate_secret(), phone_secret = generate_secret();
  const std::string desktop_b64 = encode_public_key(public_key_of(desktop_secret));
  const std::string phone_b64 = encode_public_key(public_key_of(phone_secret));
  // X25519 gives both ends the same secret, so agreeing once, from the desktop's side, serves the
  // phone as well.
  const SharedSecret shared = x25519_agree(desktop_secret, public_key_of(phone_secret)).value();
  // Directions are the desktop's: the phone encrypts with the inbound keys and decrypts with the
  // outbound ones.
  const SessionKeys inbound =
      derive_session_keys(shared, kPairingId, "ctx", desktop_b64, phone_b64, Direction::Inbound).value();
  const SessionKeys outbound =
      derive_session_keys(shared, kPairingId, "ctx", desktop_b64, phone_b64, Direction::Outbound).value();

  // Port 0 lets the system pick a free port, which the phone's end then asks for.
  auto listener = platform::Listener::bind("127.0.0.1", 0);
  if (!listener) return std::fprintf(stderr, "%s\n", listener.error().c_str()), 1;
  // One thread can connect before it accepts, because the kernel completes the connection and
  // queues it on the listening socket.
  auto phone_stream = platform::Stream::connect("127.0.0.1", listener->local_port().value());
  auto accepted = listener->accept();
  if (!phone_stream || !accepted || !accepted->has_value()) return std::fprintf(stderr, "no connection\n"), 1;

  // Declared before the future, whose destructor waits for the session's thread, so both outlive
  // that thread on the early returns too.
  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> received{0};
  auto desktop = std::async(std::launch::async, [&, connection = std::move(open_connection(std::move(**accepted)).value())]() mutable {
    // A store that fails to open ends the thread with its error as the status, and the phone then
    // gets no opening ACK.
    auto store = Store::open(dir / "zunda-redirazora.db");
    if (!store) return Status(fail(store.error()));
    return run_session(std::move(connection),
                       SessionSetup{inbound, outbound, kPairingId, *store, stop, json::parse(R"({"ok":true})").value(),
                                    [&](const CounterEvent& e) {
                                      if (std::holds_alternative<ItemReceived>(e)) ++received;
                                    }});
  });

  auto phone = open_connection(std::move(*phone_stream)).value();
  // Each direction has its own sequence: next numbers the frames the phone sends, expected is
  // checked against the desktop's replies.
  std::uint64_t expected = 0, next = 0;
  // True once a line has arrived, parsed as a frame, carried the expected sequence number and
  // decrypted. The order matters, as each step uses the result of the one before; the decrypted
  // content is not looked at.
  auto reply = [&]() -> bool {
    auto line = read_line(phone.reader, stop);
    if (!line || !line->has_value()) return false;
    auto frame = parse_encrypted_frame(**line);
    return frame && check_sequence(expected, frame->seq) && decrypt_frame(outbound, *frame);
  };
  // The desktop speaks first. Left unread, this frame would be taken as the answer to the first
  // DATA, and each later wait would run one ACK behind.
  if (!reply()) return std::fprintf(stderr, "no opening ACK\n"), 1;

  PlainInserts plain(dir / "plain.db");
  double plain_s = 0, session_s = 0;
  // Alternating blocks spread slow and fast spells of the disk over both sides.
  for (int first = 0; first < kEnvelopes; first += kBlock) {
    auto start = Clock::now();
    for (int n = first; n < first + kBlock; ++n) plain.run("phone-" + std::to_string(n), bench::invoice_capture_text(n, 760));
    plain_s += seconds_since(start);
    start = Clock::now();
    for (int n = first; n < first + kBlock; ++n) {
      // Building and encrypting the frame count towards the session's time, just as building the
      // payload counts towards the plain time.
      auto frame = encrypt_frame(inbound, kPairingId, "DATA", next++, envelope_text(n));
      if (!phone.writer.write_all(encrypted_frame_json(*frame) + "\n") || !reply())
        return std::fprintf(stderr, "the session broke off at %d\n", n), 1;
    }
    session_s += seconds_since(start);
  }
  (void)phone.writer.write_all(encrypted_frame_json(*encrypt_frame(inbound, kPairingId, "CLOSE", next++, "")) + "\n");
  // Waits for the session's thread to finish after CLOSE, so the count printed below is final and
  // the thread's store is gone before the folder is removed.
  const Status ended = desktop.get();

  // If the plain blocks took 2 s and the session blocks 4 s, the rates would be 5,000 and 2,500
  // per second and the ratio 0.50, short of the target.
  const double plain_rate = kEnvelopes / plain_s, session_rate = kEnvelopes / session_s;
  std::printf("SQLite %s, %d envelopes of %zu bytes, in %s\n", sqlite3_libversion(), kEnvelopes,
              envelope_text(0).size(), dir.c_str());
  std::printf("plain inserts (one transaction each)   %8.0f /s\n", plain_rate);
  std::printf("DATA through the session on 127.0.0.1 %8.0f /s   ratio %.2f   target >= 0.60\n", session_rate,
              session_rate / plain_rate);
  std::printf("session ended %s, %llu envelopes stored\n", ended ? "normally" : ended.error().c_str(),
              static_cast<unsigned long long>(received.load()));

  // With an error code given, a failed removal does not throw and leaves the exit status at 0.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
