// The pairing listener and the first handshake: the phone proves it read this
// QR by deriving keys bound to the QR's challenge hash, is stored as a trusted
// device with its resume key, and the encrypted session runs on the same
// connection.
#include "link/pairing_server.h"

#include <sodium.h>

#include <exception>
#include <system_error>
#include <thread>

#include "json/json.h"
#include "base/base64.h"
#include "link/handshake_limits.h"
#include "pairing/keys.h"
#include "pairing/labels.h"
#include "link/pairing_qr.h"
#include "link/session.h"
#include "link/wire_records.h"
#include "platform/socket.h"
#include "store/store.h"

namespace zunda {

namespace {

using Clock = std::chrono::steady_clock;

// Everything the pairing thread owns; only the status and the flag are shared.
struct PairingThreadState {
  std::string pairing_id;
  std::string challenge_hash_b64;
  std::string desktop_key_b64;
  Store store;
  std::shared_ptr<PairingShared> shared;
  platform::Listener listener;
  X25519Secret secret;
  std::uint16_t resume_port = 0;
  PairingTimings timings;
};

// Without an error argument the record's earlier error stays as it is. The result of the update is
// dropped, so a status that can't be written does not stop the pairing itself.
void set_phase(PairingShared& shared, std::string phase, std::optional<std::string> error = std::nullopt) {
  (void)shared.status.try_with([&](PairingStatus& s) {
    s.phase = std::move(phase);
    if (error) s.error = std::move(error);
  });
}

json::Value first_payload(const std::string& device_id, std::uint16_t resume_port) {
  json::Object o;
  o.set("deviceId", device_id);
  o.set("ok", true);
  o.set("resumePort", static_cast<std::uint64_t>(resume_port));
  o.set("stage", "hello");
  return o;
}

// Hands the cancel a second handle on the connection; the cancel flag, checked
// before every read, covers a cancel that came just before.
Status watch_connection(PairingShared& shared, const platform::Stream& accepted) {
  // Cloned before the lock is taken, so a cancel waits only for the move of the handle.
  auto watch = accepted.try_clone();
  if (!watch) return std::move(watch).take_error();
  std::lock_guard lock(shared.connection_mutex);
  shared.connection = std::move(*watch);
  return ok_status();
}

void unwatch_connection(PairingShared& shared) {
  std::lock_guard lock(shared.connection_mutex);
  // Closed under the same lock that cancel_pairing holds for its shutdown, so the handle can't be
  // closed between that function's valid() check and its use.
  shared.connection.close();
}

// Runs the accepted connection to its end: HELLO, key agreement, storing the device, then the
// session. Each failure returns at once with the text that the page will show, and nothing is
// stored before the keys of both directions exist. The caller drops the watch handle afterwards,
// whichever way this returns.
Status handle_hello(platform::Stream accepted, PairingThreadState& st) {
  // Taken before the socket is set up, so that set-up counts against the phone's time. ends_stream
  // stays false, so a late HELLO gives this text and not the one for a closed connection.
  const LineDeadline hello_due{Clock::now() + st.timings.hello_deadline, "HELLO no llegó a tiempo"};
  // Must come before open_connection, which takes the socket away, and before the first read, so
  // that a cancel has something to shut down while the thread waits for the HELLO.
  if (auto watched = watch_connection(*st.shared, accepted); !watched) return watched;
  auto connection = open_connection(std::move(accepted), st.timings.read_timeout);
  if (!connection) return std::move(connection).take_error();

  auto line = read_hello_line(connection->reader, st.shared->cancel, hello_due);
  if (!line) return std::move(line).take_error();
  // An empty optional is the end of the stream, while an empty line is a value and goes on to the
  // parser.
  if (!line->has_value()) return fail("el teléfono cerró la conexión");
  auto hello = parse_hello(**line);
  if (!hello) return fail("HELLO inválido");
  if (hello->v != PROTOCOL_VERSION || hello->pairing_id != st.pairing_id) {
    return fail("HELLO no corresponde a este QR");
  }

  auto phone_key = parse_public_key(hello->mobile_public_key_b64);
  if (!phone_key) return std::move(phone_key).take_error();
  auto shared_secret = x25519_agree(st.secret, *phone_key);
  if (!shared_secret) return std::move(shared_secret).take_error();
  const std::string& phone_b64 = hello->mobile_public_key_b64;
  // Both directions use the same secret and the same bound texts and differ only in the Direction.
  // The phone must feed in the same challenge hash and the same Base64 key texts; with another
  // QR's hash its keys would not match.
  auto inbound = derive_session_keys(*shared_secret, st.pairing_id, st.challenge_hash_b64, st.desktop_key_b64,
                                     phone_b64, Direction::Inbound);
  if (!inbound) return std::move(inbound).take_error();
  auto outbound = derive_session_keys(*shared_secret, st.pairing_id, st.challenge_hash_b64, st.desktop_key_b64,
                                      phone_b64, Direction::Outbound);
  if (!outbound) return std::move(outbound).take_error();

  const std::string device_id = device_fingerprint(phone_b64);
  {
    // Derived from the same inputs as the session keys, but kept in the store so that a later
    // reconnect needs no QR. The inner block ends the key's life before the session, which may run
    // long.
    ResumeKey resume =
        derive_resume_key(*shared_secret, st.pairing_id, st.challenge_hash_b64, st.desktop_key_b64, phone_b64);
    std::string resume_b64 = encode_b64(resume.data(), resume.size());
    // Stored before the session starts, because the first payload tells the phone its device id
    // and ok. The Base64 copy is wiped before the result is looked at, so a failed store leaves no
    // readable copy either.
    Status stored = st.store.add_trusted_device(device_id, resume_b64, kNewPhoneName);
    sodium_memzero(resume_b64.data(), resume_b64.size());
    if (!stored) return stored;
  }

  std::shared_ptr<PairingShared> shared = st.shared;
  // The connection moves in with its reader, so bytes the phone sent right behind its HELLO are
  // still there for the session. The callback holds its own shared_ptr to the status record it
  // counts in.
  return run_session(std::move(*connection),
                     SessionSetup{.inbound = *inbound,
                                  .outbound = *outbound,
                                  .pairing_id = st.pairing_id,
                                  .store = st.store,
                                  .stop = shared->cancel,
                                  .first_payload = first_payload(device_id, st.resume_port),
                                  .on_counter = [shared](const CounterEvent& event) { bump_counter(*shared, event); }});
}

// Owns its state by value, since the starter returns while this still runs. It polls for one
// phone, and every way out of the loop sets a final phase: closed, expired, error or done.
void pairing_thread(PairingThreadState st) {
  PairingShared& shared = *st.shared;
  try {
    // Measured on the steady clock, so a change of the system's time neither shortens nor
    // stretches the wait. It limits only the wait for a phone; once one is accepted this deadline
    // is not looked at again.
    const Clock::time_point deadline = Clock::now() + st.timings.ttl;
    for (;;) {
      // Looked at before the deadline, so a pairing both cancelled and past its time ends as
      // "closed".
      if (shared.cancel.load()) {
        set_phase(shared, "closed");
        return;
      }
      if (Clock::now() > deadline) {
        set_phase(shared, "expired");
        return;
      }
      auto accepted = st.listener.accept();
      if (!accepted) {
        set_phase(shared, "error", accepted.error());
        return;
      }
      // The listener does not block, so no value means nobody has connected yet. The sleep bounds
      // how long a cancel or the expiry goes unseen: about 100 ms with the default timings.
      if (!accepted->has_value()) {
        std::this_thread::sleep_for(st.timings.accept_poll);
        continue;
      }
      set_phase(shared, "connected");
      // The first connection uses the pairing up, whatever comes of it: after a bad HELLO the
      // thread ends with "error" and a new QR is needed.
      Status outcome = handle_hello(std::move(**accepted), st);
      unwatch_connection(shared);
      // A cancel shuts the connection down, which the session may read as the
      // phone leaving or a failed write; it is the cancel all the same.
      if (shared.cancel.load()) outcome = fail("cancelado");
      if (outcome) set_phase(shared, "done");
      else set_phase(shared, "error", outcome.error());
      return;
    }
  } catch (const std::exception& e) {
    // Nothing may escape a detached thread; the page sees the failure instead.
    unwatch_connection(shared);
    set_phase(shared, "error", e.what());
  }
}

}  // namespace

Result<PairingHandle> PairingServer::start(std::string host, std::uint16_t port, std::filesystem::path database,
                                           std::uint16_t resume_port, PairingTimings timings) {
  // Bound before the QR is filled, because with port 0 the real port is known only from the bound
  // socket, and the phone must be given that one.
  auto listener = platform::Listener::bind(host, port);
  if (!listener) return std::move(listener).take_error();
  if (auto s = listener->set_nonblocking(true); !s) return std::move(s).take_error();
  auto bound = listener->local_port();
  if (!bound) return std::move(bound).take_error();

  X25519Secret secret = generate_secret();
  PairingQr qr;
  qr.pairing_id = random_alphanumeric(PAIRING_ID_LENGTH);
  {
    // Only the hash leaves this block; the challenge's own text is wiped as soon as it has been
    // hashed.
    std::string challenge = random_alphanumeric(CHALLENGE_LENGTH);
    qr.challenge_hash_b64 = sha256_b64(challenge);
    sodium_memzero(challenge.data(), challenge.size());
  }
  qr.expires_at = expires_at_text(std::chrono::system_clock::now() + timings.ttl);
  qr.desktop_public_key_b64 = encode_public_key(public_key_of(secret));
  qr.host = std::move(host);
  qr.port = *bound;
  // Written while qr is still whole: the thread state below moves three of its texts out.
  std::string payload = pairing_qr_json(qr);

  // Opened and counted here, not on the thread, so that a store failure reaches the caller as a
  // result. The count is where the page's received number starts.
  auto store = Store::open(database);
  if (!store) return std::move(store).take_error();
  auto shared = std::make_shared<PairingShared>();
  auto count = store->count_received();
  if (!count) return std::move(count).take_error();
  (void)shared->status.try_with([&](PairingStatus& s) {
    s = PairingStatus{"waiting", static_cast<std::uint64_t>(*count), 0, std::nullopt};
  });

  // The values follow the field order of PairingThreadState; three neighbours are plain strings,
  // so a swap would compile and bind the keys to the wrong texts.
  PairingThreadState state{std::move(qr.pairing_id), std::move(qr.challenge_hash_b64),
                           std::move(qr.desktop_public_key_b64), std::move(*store), shared,
                           std::move(*listener), std::move(secret), resume_port, timings};
  try {
    std::thread(pairing_thread, std::move(state)).detach();
  } catch (const std::system_error&) {
    return fail("failed to spawn thread");
  }
  return PairingHandle(std::move(payload), std::move(shared));
}

PairingStatus PairingServer::status(const PairingHandle& handle) {
  return handle.shared()->status.copy_or(PairingStatus{"error", 0, 0, std::string(kEstadoBloqueado)});
}

// The flag goes up before the handle is looked at. If the thread registers its connection just
// after this, its next check of the flag ends it; the other way round it could pass the check and
// then wait in a read that nothing shuts down.
void cancel_pairing(PairingShared& shared) {
  shared.cancel.store(true);
  std::lock_guard lock(shared.connection_mutex);
  if (shared.connection.valid()) (void)shared.connection.shutdown(platform::ShutdownHow::both);
}

void PairingServer::cancel(const PairingHandle& handle) {
  // A handle that was moved from has no shared record, and cancelling it does nothing.
  if (handle.shared()) cancel_pairing(*handle.shared());
}

}  // namespace zunda
