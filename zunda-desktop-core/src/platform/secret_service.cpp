#include "platform/secret_service.h"

#include <gio/gio.h>
#include <libsecret/secret.h>
#include <sodium.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/base64.h"
#include "base/sodium_ready.h"
#include "platform/glib_owners.h"
#include "platform/helper_thread.h"

namespace zunda::platform {
namespace {

using namespace std::chrono_literals;

constexpr const char* kSecretServiceName = "org.freedesktop.secrets";
constexpr int kAskTimeoutMs = 2000;
// Each asking of the keyring waits this long at most. A bus or a keyring that
// accepts the connection and never answers would otherwise hold the command,
// and every command queued behind it, for D-Bus's own 25 s or for good.
constexpr auto kAnswerWait = 2500ms;
// A keyring that let that wait run out, or could not be read, counts as
// absent for this long after (and for as long as its asking is still out):
// the key file answers at once meanwhile, so that a peer who makes the desktop
// open keys again and again cannot turn each opening into a wait and a thread.
constexpr auto kQuietAfterSilence = 60s;

constexpr const char* kLateText = "el servicio de secretos no respondió a tiempo";
constexpr const char* kQuietText = "el servicio de secretos no estuvo disponible hace poco";

struct HashUnref {
  void operator()(GHashTable* t) const { g_hash_table_unref(t); }
};
struct ValueUnref {
  void operator()(SecretValue* v) const { secret_value_unref(v); }
};
using AttributesPtr = std::unique_ptr<GHashTable, HashUnref>;
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;

Error g_failure(GError* raw, const char* otherwise) { return fail(take_error_text(raw, otherwise)); }

// The item's kind: one schema per application, its one attribute the identifier.
struct Schema {
  std::string name;
  SecretSchema schema{};
  explicit Schema(const std::string& identifier) : name(identifier + ".SealingKey") {
    schema.name = name.c_str();
    schema.flags = SECRET_SCHEMA_NONE;
    schema.attributes[0] = {"application", SECRET_SCHEMA_ATTRIBUTE_STRING};
  }
  Schema(const Schema&) = delete;
  Schema& operator=(const Schema&) = delete;
  AttributesPtr attributes(const std::string& identifier) const {
    return AttributesPtr(secret_attributes_build(&schema, "application", identifier.c_str(), nullptr));
  }
};

// Whether a Secret Service runs on the session bus now. Asked of the bus
// itself, so an installed but idle keyring daemon is not started by the asking.
Status service_running() {
  // Without the login session's bus there is no keyring to ask, and GLib
  // would otherwise start a bus of its own.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr || *address == '\0') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0' || ::access((std::string(runtime) + "/bus").c_str(), F_OK) != 0)
      return fail("no hay bus de sesión");
  }
  GError* raw = nullptr;
  ObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  if (!bus) return g_failure(raw, "no hay bus de sesión");
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", kSecretServiceName), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
      kAskTimeoutMs, nullptr, &raw);
  if (reply == nullptr) return g_failure(raw, "el bus de sesión no responde");
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  if (!owned) return fail("no hay un servicio de secretos en la sesión");
  return ok_status();
}

Result<ObjectPtr<SecretService>> open_service() {
  if (Status running = service_running(); !running) return std::move(running).take_error();
  GError* raw = nullptr;
  ObjectPtr<SecretService> service(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw));
  if (!service) return g_failure(raw, "el servicio de secretos no responde");
  return service;
}

// A stored value is the key's Base64 text; anything else is not ours to use.
bool read_key(SecretValue* value, SealingKeys::Key& key) {
  gsize length = 0;
  const gchar* text = secret_value_get(value, &length);
  if (text == nullptr) return false;
  Result<std::string> bytes = decode_b64(std::string_view(text, length));
  if (!bytes) return false;
  const bool whole = bytes->size() == kSealingKeyBytes;
  if (whole) std::memcpy(key.data(), bytes->data(), kSealingKeyBytes);
  sodium_memzero(bytes->data(), bytes->size());
  return whole;
}

}  // namespace

SealingKeys::~SealingKeys() {
  for (Key& key : keys_) sodium_memzero(key.data(), key.size());
}

SealingKeys::Key& SealingKeys::add() { return keys_.emplace_back(); }

void SealingKeys::take_all(SealingKeys& other) {
  for (Key& key : other.keys_) {
    add() = key;
    sodium_memzero(key.data(), key.size());
  }
  other.keys_.clear();
}

void SealingKeys::add_all(const SealingKeys& other) {
  for (const Key& key : other.keys_) add() = key;
}

namespace {

Result<SealingKeys> ask_sealing_keys(const std::string& identifier) {
  ensure_sodium();
  Result<ObjectPtr<SecretService>> service = open_service();
  if (!service) return std::move(service).take_error();
  const Schema schema(identifier);
  AttributesPtr attributes = schema.attributes(identifier);
  GError* raw = nullptr;
  // Locked items come back without their secret and are passed over: unlocking
  // would put a prompt in front of the user.
  GList* items = secret_service_search_sync(service->get(), &schema.schema, attributes.get(),
                                            static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS),
                                            nullptr, &raw);
  if (raw != nullptr) return g_failure(raw, "");
  SealingKeys keys;
  SealingKeys::Key key{};
  for (GList* node = items; node != nullptr; node = node->next) {
    auto* item = static_cast<SecretItem*>(node->data);
    if (secret_item_get_locked(item)) continue;
    ValuePtr value(secret_item_get_secret(item));
    if (value && read_key(value.get(), key)) keys.add() = key;
  }
  sodium_memzero(key.data(), key.size());
  g_list_free_full(items, g_object_unref);
  return keys;
}

Status ask_keep_sealing_key(const std::string& identifier, const SealingKeys::Key& key) {
  ensure_sodium();
  Result<ObjectPtr<SecretService>> service = open_service();
  if (!service) return std::move(service).take_error();
  GError* raw = nullptr;
  ObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
      service->get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &raw));
  if (!collection) return g_failure(raw, "el servicio de secretos no tiene un llavero predeterminado");
  if (secret_collection_get_locked(collection.get())) return fail("el llavero predeterminado está bloqueado");

  std::string text = encode_b64(key.data(), key.size());
  ValuePtr value(secret_value_new(text.c_str(), -1, "text/plain"));
  sodium_memzero(text.data(), text.size());

  const Schema schema(identifier);
  AttributesPtr attributes = schema.attributes(identifier);
  const std::string label = "Clave de sellado de " + identifier;
  ObjectPtr<SecretItem> item(secret_item_create_sync(collection.get(), &schema.schema, attributes.get(),
                                                     label.c_str(), value.get(), SECRET_ITEM_CREATE_NONE, nullptr,
                                                     &raw));
  if (!item) return g_failure(raw, "el servicio de secretos no guardó la clave");
  return ok_status();
}

// The session bus the process would reach now.
std::string bus_address() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return address != nullptr ? address : "";
}

// The one door to the keyring for the whole process. One asking is out at a
// time, on a helper thread: readers of the same application's keys share the
// one under way, and anyone else waits for it to end, each within a bounded
// wait of its own. An asking that outlives its wait, or a reading that finds
// no keyring, makes the keyring rest: while that asking is still out, and for
// kQuietAfterSilence on the same session bus, every caller is answered at
// once that there is no keyring, and no helper is started.
class KeyringDoor {
 public:
  Result<SealingKeys> read(const std::string& identifier) {
    std::shared_ptr<HelperAnswer<SealingKeys>> pending;
    HelperClock::time_point wait_until;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      const auto until = HelperClock::now() + kAnswerWait;
      auto shared = turn(lock, identifier, true, until);
      if (!shared) return std::move(shared).take_error();
      pending = *shared;
      if (!pending) {
        auto asked = ask_on_helper<SealingKeys>("keyring", [identifier] { return ask_sealing_keys(identifier); });
        if (!asked) return fail("no se pudo preguntar al servicio de secretos: " + asked.error());
        pending = *asked;
        out_ = Asking{pending, pending, identifier, HelperClock::now() + kAnswerWait};
      }
      wait_until = std::min(until, out_.deadline);
    }
    SealingKeys keys;
    std::optional<Error> failed;
    const bool answered = pending->read_by(wait_until, [&](const Result<SealingKeys>& given) {
      if (given) keys.add_all(*given);
      else failed = fail(given.error());
    });
    if (!answered) return gave_up();
    if (failed) {
      std::lock_guard<std::mutex> lock(mutex_);
      rest(HelperClock::now());
      return std::move(*failed);
    }
    return keys;
  }

  Status keep(const std::string& identifier, const SealingKeys::Key& key) {
    std::shared_ptr<HelperAnswer<Unit>> pending;
    HelperClock::time_point wait_until;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      const auto until = HelperClock::now() + kAnswerWait;
      auto free = turn(lock, identifier, false, until);
      if (!free) return std::move(free).take_error();
      // Shared with the helper, and wiped when the last of the two lets go.
      auto copy = std::make_shared<SealingKeys>();
      copy->add() = key;
      auto asked = ask_on_helper<Unit>("keyring", [identifier, copy] { return ask_keep_sealing_key(identifier, (*copy)[0]); });
      if (!asked) return fail("no se pudo preguntar al servicio de secretos: " + asked.error());
      pending = *asked;
      out_ = Asking{pending, nullptr, identifier, HelperClock::now() + kAnswerWait};
      wait_until = std::min(until, out_.deadline);
    }
    std::optional<Status> kept;
    if (!pending->read_by(wait_until, [&](Status& given) { kept.emplace(std::move(given)); })) return gave_up();
    return std::move(*kept);
  }

 private:
  struct Asking {
    std::shared_ptr<HelperWork> work;
    std::shared_ptr<HelperAnswer<SealingKeys>> keys;  // set for a reading, which others may share
    std::string identifier;
    HelperClock::time_point deadline;  // past it, the keyring counts as silent
  };

  // Waits, with the lock held between looks, until no asking is out or there
  // is a reading to share: none when the caller may start its own asking, the
  // reading to share, or why not to ask at all.
  Result<std::shared_ptr<HelperAnswer<SealingKeys>>> turn(std::unique_lock<std::mutex>& lock,
                                                          const std::string& identifier, bool reading,
                                                          HelperClock::time_point until) {
    for (;;) {
      const auto now = HelperClock::now();
      settle(now);
      if (late_ || (now < quiet_until_ && silent_bus_ == bus_address())) return fail(kQuietText);
      if (!out_.work) return std::shared_ptr<HelperAnswer<SealingKeys>>();
      if (reading && out_.keys && out_.identifier == identifier) return out_.keys;
      if (now >= until) return fail(kLateText);
      const std::shared_ptr<HelperWork> other = out_.work;
      const auto wake = std::min(until, out_.deadline);
      lock.unlock();
      (void)other->ended_by(wake);
      lock.lock();
    }
  }

  // Forgets an asking that has ended; one that outlived its deadline makes
  // the keyring silent.
  void settle(HelperClock::time_point now) {
    if (late_ && late_->ended()) late_.reset();
    if (!out_.work) return;
    if (out_.work->ended()) {
      out_ = Asking{};
    } else if (now >= out_.deadline) {
      late_ = out_.work;
      rest(now);
      out_ = Asking{};
    }
  }

  // The keyring of this session bus counts as absent for a while from now.
  void rest(HelperClock::time_point now) {
    silent_bus_ = bus_address();
    quiet_until_ = now + kQuietAfterSilence;
  }

  Error gave_up() {
    std::lock_guard<std::mutex> lock(mutex_);
    settle(HelperClock::now());
    return fail(kLateText);
  }

  std::mutex mutex_;
  Asking out_;
  std::shared_ptr<HelperWork> late_;  // an asking that outlived its deadline, still out
  std::string silent_bus_;
  HelperClock::time_point quiet_until_{};
};

// Never destroyed: callers may still pass through it while the process ends.
KeyringDoor& keyring_door() {
  static KeyringDoor* door = new KeyringDoor;
  return *door;
}

}  // namespace

Result<SealingKeys> keyring_sealing_keys(const std::string& identifier) { return keyring_door().read(identifier); }

Status keyring_keep_sealing_key(const std::string& identifier, const SealingKeys::Key& key) {
  return keyring_door().keep(identifier, key);
}

}  // namespace zunda::platform
