// The resume handshake, each check in its order: format, device, stored key,
// proof, replay. A failed proof records nothing, so a guessing peer cannot burn
// a real phone's nonce; only a valid proof enters the replay set.
#include "link/resume_handshake.h"

#include <sodium.h>

#include <thread>

#include "json/json.h"
#include "base/base64.h"
#include "link/handshake_limits.h"
#include "pairing/keys.h"
#include "pairing/labels.h"
#include "link/line_reader.h"
#include "link/session.h"
#include "link/wire_records.h"
#include "store/store.h"

namespace zunda {

namespace {

// Sent in the clear, since the phone needs the desktop key in it to derive the session keys. The
// LF ends the line, and the session's frames follow it.
std::string resume_accept_line(std::string_view accept_b64, std::string_view desktop_key_b64) {
  json::Writer w;
  w.begin_object();
  w.key("acceptB64").string(accept_b64);
  w.key("desktopPublicKeyB64").string(desktop_key_b64);
  w.key("type").string("RESUME_ACCEPT");
  w.key("v").string(PROTOCOL_VERSION);
  w.end_object();
  std::string line = w.take();
  line += '\n';
  return line;
}

// The two length bounds keep long texts out of the store lookup and the replay set, where both
// fields are used. The key and the proof are bounded here only by the hello line's own limit.
bool well_formed(const ResumeHello& hello) {
  return hello.v == PROTOCOL_VERSION && hello.type == "HELLO_RESUME" &&
         hello.device_id.size() <= RESUME_FIELD_LIMIT && hello.nonce_b64.size() <= RESUME_FIELD_LIMIT;
}

json::Value resume_first_payload() {
  json::Object o;
  o.set("ok", true);
  o.set("stage", "resume");
  return o;
}

// The stored key text as its 32 bytes.
Result<ResumeKey> stored_resume_key(std::string_view text) {
  auto bytes = decode_b64(text);
  if (!bytes) return std::move(bytes).take_error();
  // Must come before the key is built, which takes a bare pointer and no length. The decoded bytes
  // are wiped on both ways out.
  if (bytes->size() != ResumeKey::size()) {
    sodium_memzero(bytes->data(), bytes->size());
    return fail("clave guardada inválida");
  }
  ResumeKey key(reinterpret_cast<const unsigned char*>(bytes->data()));
  sodium_memzero(bytes->data(), bytes->size());
  return key;
}

}  // namespace

// True when the pair is new and now recorded, false when it was there already, a failure when the
// set can't be used. The look-up and the insert share one lock, so two connections with the same
// hello can't both count as new.
Result<bool> remember_nonce(SeenNonces& seen, std::string_view device_id, std::string_view nonce_b64) {
  std::string key;
  key.reserve(device_id.size() + 1 + nonce_b64.size());
  key.append(device_id).append("|").append(nonce_b64);
  return seen.try_with([&](std::unordered_set<std::string>& keys) {
    if (keys.contains(key)) return false;
    // Keeps the set bounded: it grows to SEEN_NONCE_LIMIT + 1 entries, and the next new one
    // empties it and stands alone. The look-up comes first, so a nonce still held is refused even
    // when the set is full.
    if (keys.size() > SEEN_NONCE_LIMIT) keys.clear();
    keys.insert(std::move(key));
    return true;
  });
}

void send_resume_reject(platform::Stream& writer, std::string_view reason, std::chrono::milliseconds pause,
                        ConnectionGate& gate) {
  json::Writer w;
  w.begin_object();
  w.key("reason").string(reason);
  w.key("type").string("RESUME_REJECT");
  w.key("v").string(PROTOCOL_VERSION);
  w.end_object();
  std::string line = w.take();
  line += '\n';
  (void)writer.write_all(line);
  // Gives the phone time to read the reason before the connection closes.
  gate.refused(pause);
}

// True means that a phone's frame opened, the session ended well and the device was marked as
// synced. False is an ending that is no error: a refusal, a peer that left or stayed silent, or a
// connection the gate closed. Failures are left for sockets, the store and keys.
Result<bool> handle_resume(platform::Stream socket, const ResumeContext& context) {
  // Stands in when the context brings no gate, so the steps below need no null checks. Declared
  // first, it outlives the reject lambda and the session callback that refer to it.
  ConnectionGate open_door;
  ConnectionGate& gate = context.gate ? *context.gate : open_door;
  if (context.keep_alive) {
    if (auto on = socket.set_keep_alive(*context.keep_alive); !on) return std::move(on).take_error();
  }
  auto connection = open_connection(std::move(socket), context.read_timeout);
  if (!connection) return std::move(connection).take_error();
  auto reject = [&](std::string_view reason) -> Result<bool> {
    send_resume_reject(connection->writer, reason, context.reject_pause, gate);
    return false;
  };

  // No deadline is passed, so on its own this read waits as long as the peer does; a late hello is
  // ended from outside, by the shutdown of its socket.
  auto line = read_hello_line(connection->reader, context.stop);
  // Asked before the line is looked at: a socket shut down by the doorkeeper shows up as a failed
  // or ended read, and that must return false, not an error.
  if (!gate.hello_read()) return false;
  if (!line) return std::move(line).take_error();
  if (!line->has_value()) return false;

  auto hello = parse_resume_hello(**line);
  if (!hello || !well_formed(*hello)) return reject("formato");

  // Opened only for a well-formed hello, so a malformed one costs no database work.
  auto store = Store::open(context.database);
  if (!store) return std::move(store).take_error();
  auto stored = store->resume_key(hello->device_id);
  if (!stored) return std::move(stored).take_error();
  if (!stored->has_value()) return reject("desconocido");
  auto key = stored_resume_key(**stored);
  // Wiped before the result of the decoding is checked, so a stored key that proves invalid is not
  // left in memory as text either.
  sodium_memzero((*stored)->data(), (*stored)->size());
  if (!key) return std::move(key).take_error();

  // The tag covers the device, the nonce and the phone's key under the stored key, so a proof
  // can't be carried over to another nonce or key. The comparison takes the same time wherever the
  // texts first differ.
  const std::string expected =
      resume_tag(*key, PROOF_TAG_LABEL, {hello->device_id, hello->nonce_b64, hello->mobile_public_key_b64});
  if (!constant_time_eq(expected, hello->proof_b64)) return reject("prueba");

  auto fresh = remember_nonce(context.seen, hello->device_id, hello->nonce_b64);
  if (!fresh) return std::move(fresh).take_error();
  if (!*fresh) return reject("repetido");
  // Only a fresh hello takes a session's place, so replaying one already seen
  // pushes no session out. No place at all: closed without a word.
  if (!gate.proven()) return false;

  auto phone_key = parse_public_key(hello->mobile_public_key_b64);
  if (!phone_key) return fail("clave pública inválida");
  // A new desktop key pair for each resume, so the session keys differ even between two resumes of
  // one device. The stored key enters them through session_context.
  X25519Secret secret = generate_secret();
  const std::string desktop_b64 = encode_public_key(public_key_of(secret));
  const std::string& phone_b64 = hello->mobile_public_key_b64;
  const std::string pairing_id = resume_pairing_id(hello->device_id, hello->nonce_b64);
  const std::string session_context =
      resume_context_tag(*key, hello->device_id, hello->nonce_b64, desktop_b64, phone_b64);
  auto shared_secret = x25519_agree(secret, *phone_key);
  if (!shared_secret) return fail("clave pública inválida");
  auto inbound =
      derive_session_keys(*shared_secret, pairing_id, session_context, desktop_b64, phone_b64, Direction::Inbound);
  if (!inbound) return std::move(inbound).take_error();
  auto outbound =
      derive_session_keys(*shared_secret, pairing_id, session_context, desktop_b64, phone_b64, Direction::Outbound);
  if (!outbound) return std::move(outbound).take_error();

  // Made with the stored key over the new desktop key, which lets the phone check that the answer
  // comes from the desktop it paired with and that the key was not swapped on the way.
  const std::string accept_b64 =
      resume_tag(*key, ACCEPT_TAG_LABEL, {hello->device_id, hello->nonce_b64, desktop_b64, phone_b64});
  // Must go out before run_session, whose first frame the phone can't open without the desktop key
  // in this line.
  if (auto sent = connection->writer.write_all(resume_accept_line(accept_b64, desktop_b64)); !sent) {
    return std::move(sent).take_error();
  }

  // Only a phone that holds the session keys can make a frame open: a hello
  // replayed after a restart (when the replay set is empty) stamps nothing,
  // and the server closes it when no frame opens in time.
  bool phone_spoke = false;
  SyncServerShared& server = context.server;
  Status session = run_session(std::move(*connection),
                               SessionSetup{.inbound = *inbound,
                                            .outbound = *outbound,
                                            .pairing_id = pairing_id,
                                            .store = *store,
                                            .stop = context.stop,
                                            .first_payload = resume_first_payload(),
                                            .on_counter = [&server](const CounterEvent& e) { bump_counter(server, e); },
                                            .on_opened =
                                                [&phone_spoke, &gate] {
                                                  // Only the first opened frame tells the gate that
                                                  // the session is no longer silent; later ones change
                                                  // nothing.
                                                  if (!phone_spoke) gate.opened();
                                                  phone_spoke = true;
                                                },
                                            .session_idle = context.session_idle,
                                            .pull_turns = &server.pull_turns});
  // Comes before the session's own result, because a shutdown by the gate usually looks like a
  // failed read or write. A session ended this way is not marked as synced, even if the phone had
  // spoken.
  if (gate.closed()) return false;
  if (!session) return std::move(session).take_error();
  if (!phone_spoke) return false;
  if (auto marked = store->mark_device_synced(hello->device_id); !marked) return std::move(marked).take_error();
  return true;
}

}  // namespace zunda
