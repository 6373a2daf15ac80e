/*
 * Reads and stores the user's sealing keys in the login keyring through libsecret. The public
 * functions at the end pass their calls to one process-wide KeyringDoor, which is built with the
 * functions that do the asking, ask_sealing_keys and ask_keep_sealing_key. Both go through
 * open_service, which asks the bus for a running Secret Service before it connects, and both
 * describe items with a Schema made from the application's identifier, so what one stores the
 * other finds. Keys are stored as Base64 text and handed around in SealingKeys.
 */
#include "platform/secret_service.h"

#include <gio/gio.h>
#include <libsecret/secret.h>
#include <sodium.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/base64.h"
#include "base/sodium_ready.h"
#include "platform/glib_owners.h"
#include "platform/keyring_door.h"
#include "platform/login_bus.h"

namespace zunda::platform {
namespace {

constexpr const char* kSecretServiceName = "org.freedesktop.secrets";
// Bounds the question to the bus in service_running, in milliseconds: two seconds.
constexpr int kAskTimeoutMs = 2000;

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
  // An identifier "app" gives the schema name "app.SealingKey". Changing the suffix or the
  // attribute would leave keys already stored out of the search.
  explicit Schema(const std::string& identifier) : name(identifier + ".SealingKey") {
    // Points into name's own buffer, so name must outlive schema and stay where it is. That is why
    // copying is deleted below.
    schema.name = name.c_str();
    schema.flags = SECRET_SCHEMA_NONE;
    // The entries after this one stay zeroed by schema{}, and the first without a name ends the
    // list.
    schema.attributes[0] = {"application", SECRET_SCHEMA_ATTRIBUTE_STRING};
  }
  Schema(const Schema&) = delete;
  Schema& operator=(const Schema&) = delete;
  // The closing nullptr ends libsecret's variable argument list; the caller owns the returned
  // table.
  AttributesPtr attributes(const std::string& identifier) const {
    return AttributesPtr(secret_attributes_build(&schema, "application", identifier.c_str(), nullptr));
  }
};

// Whether a Secret Service runs on the session bus now. Asked of the bus
// itself, so an installed but idle keyring daemon is not started by the asking.
Status service_running() {
  Result<ObjectPtr<GDBusConnection>> bus = login_session_bus();
  if (!bus) return std::move(bus).take_error();
  GError* raw = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus->get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", kSecretServiceName), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
      kAskTimeoutMs, nullptr, &raw);
  if (reply == nullptr) return g_failure(raw, "el bus de sesión no responde");
  // A gboolean is as wide as an int, and g_variant_get writes that many bytes for "b", so a C++
  // bool would be too small here.
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  if (!owned) return fail("no hay un servicio de secretos en la sesión");
  return ok_status();
}

// The order matters: connecting through libsecret first could make the bus start an idle keyring
// daemon, which service_running is there to avoid.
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
  // A shorter or longer value is refused and leaves key untouched. The decoded bytes are wiped
  // either way, since they may still be a secret.
  const bool whole = bytes->size() == kSealingKeyBytes;
  if (whole) std::memcpy(key.data(), bytes->data(), kSealingKeyBytes);
  sodium_memzero(bytes->data(), bytes->size());
  return whole;
}

}  // namespace

SealingKeys::~SealingKeys() {
  for (Key& key : keys_) sodium_memzero(key.data(), key.size());
}

// The new key starts as zeros for the caller to fill. The reference stays valid when more keys are
// added, because a deque grows at its end without moving its elements.
SealingKeys::Key& SealingKeys::add() { return keys_.emplace_back(); }

// Each source key is zeroed as soon as it is copied, so other ends up empty. It must be a
// different object, since keys_ grows while other is being walked.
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
  // An empty result is also a null list, so only raw tells a failed search from one that found
  // nothing.
  if (raw != nullptr) return g_failure(raw, "");
  SealingKeys keys;
  SealingKeys::Key key{};
  for (GList* node = items; node != nullptr; node = node->next) {
    auto* item = static_cast<SecretItem*>(node->data);
    if (secret_item_get_locked(item)) continue;
    ValuePtr value(secret_item_get_secret(item));
    // An item without a usable key is skipped rather than failing the search, so one damaged entry
    // does not hide the others.
    if (value && read_key(value.get(), key)) keys.add() = key;
  }
  // This scratch copy still holds the last key read, which the wiping in SealingKeys does not
  // reach.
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
  // Checked before creating the item, because storing into a locked keyring would need it unlocked
  // first.
  if (secret_collection_get_locked(collection.get())) return fail("el llavero predeterminado está bloqueado");

  std::string text = encode_b64(key.data(), key.size());
  ValuePtr value(secret_value_new(text.c_str(), -1, "text/plain"));
  // The secret value holds its own copy of the text, so this one can be wiped at once.
  sodium_memzero(text.data(), text.size());

  const Schema schema(identifier);
  AttributesPtr attributes = schema.attributes(identifier);
  const std::string label = "Clave de sellado de " + identifier;
  // Without the replace flag an item with the same attributes is kept and a new one is added
  // beside it, which is why the search collects several keys.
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

// The one door to the keyring for the whole process. Never destroyed: callers
// may still pass through it while the process ends.
KeyringDoor& keyring_door() {
  // Built at the first call; the language makes sure this happens once even when several threads
  // arrive together.
  static KeyringDoor* door = new KeyringDoor(KeyringAsks{ask_sealing_keys, ask_keep_sealing_key, bus_address});
  return *door;
}

}  // namespace

Result<SealingKeys> keyring_sealing_keys(const std::string& identifier) { return keyring_door().read(identifier); }

Status keyring_keep_sealing_key(const std::string& identifier, const SealingKeys::Key& key) {
  return keyring_door().keep(identifier, key);
}

void set_keyring_rest(std::chrono::milliseconds rest) { keyring_door().set_rest(rest); }

}  // namespace zunda::platform
