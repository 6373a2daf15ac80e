// Key material with an owner: the bytes are overwritten with zeros whenever a
// holder lets go of them, so no copy outlives its use in freed memory.
#pragma once

#include <sodium.h>

#include <array>
#include <cstddef>
#include <cstring>

namespace zunda {

template <std::size_t N>
class SecretBytes {
 public:
  SecretBytes() { bytes_.fill(0); }
  explicit SecretBytes(const unsigned char* src) { std::memcpy(bytes_.data(), src, N); }
  SecretBytes(const SecretBytes& other) : bytes_(other.bytes_) {}
  SecretBytes(SecretBytes&& other) noexcept : bytes_(other.bytes_) { other.wipe(); }
  SecretBytes& operator=(const SecretBytes& other) {
    bytes_ = other.bytes_;
    return *this;
  }
  SecretBytes& operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
      bytes_ = other.bytes_;
      other.wipe();
    }
    return *this;
  }
  ~SecretBytes() { wipe(); }

  static constexpr std::size_t size() { return N; }
  unsigned char* data() { return bytes_.data(); }
  const unsigned char* data() const { return bytes_.data(); }

  void wipe() { sodium_memzero(bytes_.data(), N); }

 private:
  std::array<unsigned char, N> bytes_;
};

using X25519Secret = SecretBytes<32>;
using SharedSecret = SecretBytes<32>;
using ResumeKey = SecretBytes<32>;

// The keys of one direction of one session.
struct SessionKeys {
  SecretBytes<32> key;
  SecretBytes<16> nonce_prefix;
};

}  // namespace zunda
