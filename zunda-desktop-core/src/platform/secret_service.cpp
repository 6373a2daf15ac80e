#include "platform/secret_service.h"

#include <gio/gio.h>
#include <libsecret/secret.h>
#include <sodium.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "base/base64.h"
#include "base/sodium_ready.h"

namespace zunda::platform {
namespace {

constexpr const char* kSecretServiceName = "org.freedesktop.secrets";
constexpr int kAskTimeoutMs = 2000;
// Each asking of the keyring waits this long at most. A bus or a keyring that
// accepts the connection and never answers would otherwise hold the command,
// and every command queued behind it, for D-Bus's own 25 s or for good.
constexpr auto kAnswerWait = std::chrono::milliseconds(2500);

struct GObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
struct HashUnref {
  void operator()(GHashTable* t) const { g_hash_table_unref(t); }
};
struct ValueUnref {
  void operator()(SecretValue* v) const { secret_value_unref(v); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;
using AttributesPtr = std::unique_ptr<GHashTable, HashUnref>;
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;
template <class T>
using ObjectPtr = std::unique_ptr<T, GObjectUnref>;

Error g_failure(GError* raw, const char* otherwise) {
  ErrorPtr error(raw);
  return fail(error ? error->message : otherwise);
}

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

// Shared by the caller and the thread that asks: whichever ends last frees it,
// so keys that arrive after the caller gave up are still wiped.
template <class T>
struct Answer {
  std::mutex mutex;
  std::condition_variable done;
  std::optional<Result<T>> value;
};

// Runs ask on a thread of its own and waits kAnswerWait for it at most; a late
// answer is dropped.
template <class T, class Ask>
Result<T> within_wait(Ask ask) {
  auto answer = std::make_shared<Answer<T>>();
  try {
    std::thread([answer, ask = std::move(ask)]() mutable {
      std::optional<Result<T>> value;
      try {
        value.emplace(ask());
      } catch (const std::exception& e) {
        value.emplace(fail(std::string("el servicio de secretos falló: ") + e.what()));
      }
      std::lock_guard<std::mutex> lock(answer->mutex);
      answer->value.emplace(std::move(*value));
      answer->done.notify_all();
    }).detach();
  } catch (const std::system_error& e) {
    return fail(std::string("no se pudo preguntar al servicio de secretos: ") + e.what());
  }
  std::unique_lock<std::mutex> lock(answer->mutex);
  if (!answer->done.wait_for(lock, kAnswerWait, [&] { return answer->value.has_value(); }))
    return fail("el servicio de secretos no respondió a tiempo");
  return std::move(*answer->value);
}

}  // namespace

Result<SealingKeys> keyring_sealing_keys(const std::string& identifier) {
  return within_wait<SealingKeys>([identifier] { return ask_sealing_keys(identifier); });
}

Status keyring_keep_sealing_key(const std::string& identifier, const SealingKeys::Key& key) {
  SealingKeys copy;
  copy.add() = key;
  return within_wait<Unit>([identifier, copy = std::move(copy)] { return ask_keep_sealing_key(identifier, copy[0]); });
}

}  // namespace zunda::platform
