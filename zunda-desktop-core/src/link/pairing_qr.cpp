/*
 * Makes the texts a pairing puts on show: random ids, a hash, an expiry stamp and the JSON that
 * carries them. The caller draws the id and the challenge with the random helper, passes the
 * challenge through the hash, stamps the expiry, and fills the struct before the JSON is written
 * from it. The functions share no state, so only that order of filling matters.
 */
#include "link/pairing_qr.h"

#include <sodium.h>

#include <array>
#include <cstdio>

#include "json/json.h"
#include "base/base64.h"
#include "base/random.h"
#include "base/sodium_ready.h"

namespace zunda {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The largest multiple of 62 that fits a byte: bytes from it up are drawn again,
// so every character is equally likely.
constexpr unsigned kUnbiasedBelow = 248;

}  // namespace

std::string pairing_qr_json(const PairingQr& qr) {
  json::Writer w;
  w.begin_object();
  w.key("v").string(PAIRING_QR_VERSION);
  w.key("pairingId").string(qr.pairing_id);
  w.key("host").string(qr.host);
  w.key("port").unsigned_integer(qr.port);
  w.key("expiresAt").string(qr.expires_at);
  w.key("desktopPublicKeyB64").string(qr.desktop_public_key_b64);
  w.key("challengeHashB64").string(qr.challenge_hash_b64);
  w.end_object();
  return w.take();
}

std::string random_alphanumeric(std::size_t length) {
  std::string out;
  out.reserve(length);
  std::array<std::uint8_t, 64> pool{};
  // Dropped bytes can leave a pool short of the length, so the loop draws a whole new pool until
  // enough characters stand.
  while (out.size() < length) {
    random_bytes(pool);
    for (std::uint8_t b : pool) {
      if (b >= kUnbiasedBelow) continue;
      // Byte 61 gives '9', 62 wraps to 'A' and 247 gives 61 again, so each character has exactly
      // four bytes that lead to it.
      out.push_back(kAlphabet[b % kAlphabet.size()]);
      if (out.size() == length) break;
    }
  }
  // The pool still holds the bytes behind the text, which may be a secret such as the challenge.
  sodium_memzero(pool.data(), pool.size());
  return out;
}

std::string sha256_b64(std::string_view text) {
  ensure_sodium();
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
  return encode_b64(digest.data(), digest.size());
}

std::string expires_at_text(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // Rounds down, never up, so the stamp is not later than the given time; 1.9996 s becomes 01.999.
  const auto ms = floor<milliseconds>(when);
  const auto day = floor<days>(ms);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> time{ms - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
  return text;
}

}  // namespace zunda
