// The embedded page: every file of the built page folder, Brotli-compressed into a
// constant table keyed by path, decoded on each request (no cache).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zunda {

struct AssetEntry {
  std::string_view key;                      // "/index.html", "/assets/..."
  const std::uint8_t* compressed;            // one complete Brotli stream
  std::size_t compressed_size;
};

// The generated table (build/generated/asset_table.cpp).
extern const AssetEntry kAssetTable[];
extern const std::size_t kAssetTableSize;
extern const char* const kAssetScriptHash;   // 'sha256-...' of the script bundle, or ""

class AssetProvider {
 public:
  AssetProvider();  // over the generated table
  AssetProvider(const AssetEntry* table, std::size_t size, std::string_view script_hash);

  std::optional<std::string> get(std::string_view key) const;
  std::vector<std::pair<std::string_view, std::string_view>> entries() const;
  std::vector<std::string> csp_hashes(std::string_view html_key) const;

 private:
  const AssetEntry* table_;
  std::size_t size_;
  std::string_view script_hash_;
};

// One answer of the page's local origin.
struct AssetAnswer {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // Access-Control-Allow-Origin, ...
};

// From a request URL to an answer, with the fallbacks to the start page.
AssetAnswer answer_asset_request(const AssetProvider& provider, std::string_view url,
                                 std::string_view origin);

}  // namespace zunda
