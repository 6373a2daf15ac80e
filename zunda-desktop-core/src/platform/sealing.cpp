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

namespace zunda::platform {
namespace {

constexpr std::size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;

// The user's secret, wiped when it goes out of use.
struct SealingKey {
  std::array<std::uint8_t, kKeyBytes> bytes{};
  SealingKey() = default;
  SealingKey(const SealingKey&) = delete;
  SealingKey& operator=(const SealingKey&) = delete;
  ~SealingKey() { sodium_memzero(bytes.data(), bytes.size()); }
};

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

// Reads the secret; missing tells a file that is not there from other failures.
Status read_key(const std::filesystem::path& file, SealingKey& key, bool& missing) {
  Fd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  missing = fd.get() < 0 && errno == ENOENT;
  if (fd.get() < 0) return fail(system_text());
  std::array<std::uint8_t, kKeyBytes + 1> buffer{};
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
  const bool whole = total == kKeyBytes;
  if (whole) std::memcpy(key.bytes.data(), buffer.data(), kKeyBytes);
  sodium_memzero(buffer.data(), buffer.size());
  if (!whole) return fail("la clave local de sellado está dañada");
  return ok_status();
}

Status write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(system_text());
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return ok_status();
}

// Writes a fresh secret to a private temporary file and links it into place,
// so the secret file is either whole or absent, and a process that links at
// the same moment as another simply reads the winner's secret.
Status create_key(const std::filesystem::path& folder, const std::filesystem::path& file) {
  std::array<std::uint8_t, 8> tag{};
  random_bytes(tag);
  std::string name = ".";
  name += kSealingKeyFile;
  name += ".";
  static const char* hex = "0123456789abcdef";
  for (std::uint8_t b : tag) {
    name += hex[b >> 4];
    name += hex[b & 15];
  }
  const std::filesystem::path temp = folder / name;
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) return fail(system_text());
  SealingKey fresh;
  random_bytes(fresh.bytes);
  Status written = ::fchmod(fd.get(), 0600) == 0 ? write_all(fd.get(), fresh.bytes.data(), fresh.bytes.size())
                                                 : Status(fail(system_text()));
  if (written && ::fsync(fd.get()) != 0) written = fail(system_text());
  if (::close(fd.release()) != 0 && written) written = fail(system_text());
  if (written && ::link(temp.c_str(), file.c_str()) != 0 && errno != EEXIST) written = fail(system_text());
  ::unlink(temp.c_str());
  if (!written) return written;
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return ok_status();
}

Status load_key(const std::filesystem::path& folder, bool create, SealingKey& key) {
  const std::filesystem::path file = folder / kSealingKeyFile;
  bool missing = false;
  Status read = read_key(file, key, missing);
  if (read || !create || !missing) return read;
  if (Status made = create_key(folder, file); !made) return made;
  return read_key(file, key, missing);
}

}  // namespace

Result<std::vector<std::uint8_t>> seal_for_user(const std::filesystem::path& folder,
                                                std::span<const std::uint8_t> plain) {
  ensure_sodium();
  SealingKey key;
  if (Status loaded = load_key(folder, true, key); !loaded) return std::move(loaded).take_error();
  std::vector<std::uint8_t> sealed(kNonceBytes + plain.size() + kTagBytes);
  random_bytes(std::span(sealed.data(), kNonceBytes));
  unsigned long long written = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + kNonceBytes, &written, plain.data(), plain.size(),
                                             nullptr, 0, nullptr, sealed.data(), key.bytes.data());
  sealed.resize(kNonceBytes + written);
  return sealed;
}

Result<std::vector<std::uint8_t>> unseal_for_user(const std::filesystem::path& folder,
                                                  std::span<const std::uint8_t> sealed) {
  ensure_sodium();
  if (sealed.size() < kNonceBytes + kTagBytes) return fail("el secreto sellado no es válido");
  SealingKey key;
  if (Status loaded = load_key(folder, false, key); !loaded) return std::move(loaded).take_error();
  std::vector<std::uint8_t> plain(sealed.size() - kNonceBytes - kTagBytes);
  unsigned long long written = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &written, nullptr, sealed.data() + kNonceBytes,
                                                 sealed.size() - kNonceBytes, nullptr, 0, sealed.data(),
                                                 key.bytes.data()) != 0)
    return fail("el secreto sellado no es válido");
  plain.resize(written);
  return plain;
}

}  // namespace zunda::platform
