#include "platform/sealing.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "base/random.h"
#include "base/sodium_ready.h"
#include "platform/files.h"
#include "platform/secret_service.h"

namespace zunda::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == kSealingKeyBytes);

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

std::string system_text() { return std::strerror(errno); }

// Where the user's keys may be: the application's identifier, the private
// folder, and the data folder where earlier builds kept the key file.
struct Places {
  std::string identifier;
  std::optional<fs::path> private_folder;
  fs::path old_folder;
};

Places places_for(const fs::path& data_folder) {
  return Places{data_folder.filename().string(), private_data_folder(data_folder), data_folder};
}

// Reads a key file; missing tells a file that is not there from other failures.
Status read_key(const fs::path& file, SealingKeys::Key& key, bool& missing) {
  Fd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  missing = fd.get() < 0 && errno == ENOENT;
  if (fd.get() < 0) return fail(system_text());
  std::array<std::uint8_t, kSealingKeyBytes + 1> buffer{};
  std::size_t total = 0;
  while (total < buffer.size()) {
    ssize_t n = ::read(fd.get(), buffer.data() + total, buffer.size() - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      sodium_memzero(buffer.data(), buffer.size());
      return fail(system_text());
    }
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  const bool whole = total == kSealingKeyBytes;
  if (whole) std::memcpy(key.data(), buffer.data(), kSealingKeyBytes);
  sodium_memzero(buffer.data(), buffer.size());
  if (!whole) return fail("la clave local de sellado está dañada");
  return ok_status();
}

// Writes key to a private temporary file, syncs it and links it into place,
// so the key file is either whole or absent. When another process linked
// first, its file stays: the caller reads back whichever won.
Status write_key_file(const fs::path& folder, const SealingKeys::Key& key) {
  if (Status made = create_parent_folders(folder / kSealingKeyFile); !made) return made;
  const std::string name = std::string(".") + kSealingKeyFile + "." + random_hex(8);
  const fs::path temp = folder / name;
  const fs::path file = folder / kSealingKeyFile;
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) return fail(system_text());
  const std::string_view bytes(reinterpret_cast<const char*>(key.data()), key.size());
  Status written = ::fchmod(fd.get(), 0600) == 0 ? write_all(fd.get(), bytes) : Status(fail(system_text()));
  if (written && ::fsync(fd.get()) != 0) written = fail(system_text());
  if (::close(fd.release()) != 0 && written) written = fail(system_text());
  if (written && ::link(temp.c_str(), file.c_str()) != 0 && errno != EEXIST) written = fail(system_text());
  ::unlink(temp.c_str());
  if (!written) return written;
  sync_folder(folder);
  return ok_status();
}

// Moves the key file found at the old place into the private folder: written
// there whole and synced, read back, and only then removed from the old place.
// When any step fails the old file stays, and is used where it is.
void move_old_key(const Places& places, const SealingKeys::Key& old_key) {
  if (!places.private_folder) return;
  if (!write_key_file(*places.private_folder, old_key)) return;
  SealingKeys::Key moved{};
  bool missing = false;
  const bool same = read_key(*places.private_folder / kSealingKeyFile, moved, missing) &&
                    sodium_memcmp(moved.data(), old_key.data(), kSealingKeyBytes) == 0;
  sodium_memzero(moved.data(), moved.size());
  if (!same) return;
  if (::unlink((places.old_folder / kSealingKeyFile).c_str()) == 0) sync_folder(places.old_folder);
}

// The key files' keys, the private folder's first; an old one found beside the
// data is moved first. With create, a missing key is made in the private folder.
Status file_keys(const Places& places, bool create, SealingKeys& keys) {
  SealingKeys::Key key{};
  bool missing = true;
  Status private_read = fail("no se conoce la carpeta privada de datos del usuario");
  if (places.private_folder) {
    private_read = read_key(*places.private_folder / kSealingKeyFile, key, missing);
    if (private_read) keys.add() = key;
  }
  bool old_missing = false;
  if (places.old_folder != places.private_folder && read_key(places.old_folder / kSealingKeyFile, key, old_missing)) {
    if (!private_read && missing) move_old_key(places, key);
    // Copied before but never removed: the removal is finished now.
    else if (private_read && sodium_memcmp(keys[0].data(), key.data(), kSealingKeyBytes) == 0)
      move_old_key(places, key);
    keys.add() = key;
  }
  sodium_memzero(key.data(), key.size());
  if (!keys.empty()) return ok_status();
  if (!create && missing) return fail("no hay clave de sellado");
  if (!create || !missing || !places.private_folder) return private_read;

  SealingKeys::Key fresh{};
  random_bytes(fresh);
  Status made = write_key_file(*places.private_folder, fresh);
  sodium_memzero(fresh.data(), fresh.size());
  if (!made) return made;
  Status read = read_key(*places.private_folder / kSealingKeyFile, keys.add(), missing);
  return read;
}

// The key to seal with: the keyring's when a Secret Service keeps keys (made
// there when it has none), else the key file's.
Status sealing_key(const Places& places, SealingKeys& key) {
  if (!places.identifier.empty()) {
    Result<SealingKeys> kept = keyring_sealing_keys(places.identifier);
    if (kept && !kept->empty()) {
      key.take_all(*kept);
      return ok_status();
    }
    if (kept) {
      SealingKeys::Key fresh{};
      random_bytes(fresh);
      const bool stored = keyring_keep_sealing_key(places.identifier, fresh).ok();
      if (stored) key.add() = fresh;
      sodium_memzero(fresh.data(), fresh.size());
      if (stored) return ok_status();
    }
  }
  return file_keys(places, true, key);
}

}  // namespace

std::optional<fs::path> private_data_folder(const fs::path& data_folder) {
  const fs::path identifier = data_folder.filename();
  if (identifier.empty()) return std::nullopt;
  if (auto data = user_data_home()) return *data / identifier;
  return std::nullopt;
}

Result<std::vector<std::uint8_t>> seal_for_user(const fs::path& data_folder, std::span<const std::uint8_t> plain) {
  ensure_sodium();
  SealingKeys keys;
  if (Status found = sealing_key(places_for(data_folder), keys); !found) return std::move(found).take_error();
  std::vector<std::uint8_t> sealed(kNonceBytes + plain.size() + kTagBytes);
  random_bytes(std::span(sealed.data(), kNonceBytes));
  unsigned long long written = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + kNonceBytes, &written, plain.data(), plain.size(),
                                             nullptr, 0, nullptr, sealed.data(), keys[0].data());
  sealed.resize(kNonceBytes + written);
  return sealed;
}

Result<std::vector<std::uint8_t>> unseal_for_user(const fs::path& data_folder, std::span<const std::uint8_t> sealed) {
  ensure_sodium();
  if (sealed.size() < kNonceBytes + kTagBytes) return fail("el secreto sellado no es válido");
  const Places places = places_for(data_folder);
  // Every key the user has: one kept in the keyring while it was open, one in
  // a file from a session without it.
  SealingKeys keys;
  if (!places.identifier.empty()) {
    if (Result<SealingKeys> kept = keyring_sealing_keys(places.identifier)) keys.take_all(*kept);
  }
  Status files = file_keys(places, false, keys);
  if (keys.empty()) return std::move(files).take_error();
  std::vector<std::uint8_t> plain(sealed.size() - kNonceBytes - kTagBytes);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    unsigned long long written = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &written, nullptr, sealed.data() + kNonceBytes,
                                                   sealed.size() - kNonceBytes, nullptr, 0, sealed.data(),
                                                   keys[i].data()) == 0) {
      plain.resize(written);
      return plain;
    }
  }
  return fail("el secreto sellado no es válido");
}

}  // namespace zunda::platform
