// The embedded page: every file of the built page folder, Brotli-compressed into a
// constant table keyed by path, decoded on each request (no cache). Any thread may
// call the provider: the table is constant and every lookup builds its own buffer.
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

// A table as the build tool writes it (build/generated/*.cpp).
struct AssetTable {
  const AssetEntry* entries;
  std::size_t size;
  const std::string_view* script_hashes;     // "'sha256-...'" of each script, 53 characters
  std::size_t script_hash_count;
};

// The built page, generated from its folder at build time.
extern const AssetTable kPageAssets;

class AssetProvider {
 public:
  AssetProvider();  // over the built page
  explicit AssetProvider(const AssetTable& table);

  // The decoded bytes of the entry; none when the key is absent or its stream is
  // corrupt or cut short.
  std::optional<std::string> get(std::string_view key) const;
  // Every key with its stored, still compressed bytes, in table order.
  std::vector<std::pair<std::string_view, std::string_view>> entries() const;
  // The global script hashes and those of the given document (none are kept per document).
  std::vector<std::string> csp_hashes(std::string_view html_key) const;

 private:
  const AssetTable* table_;
};

// One answer of the page's local origin.
struct AssetAnswer {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // Access-Control-Allow-Origin, ...
};

// The path of a request, as the page's origin reads it: query and fragment cut, the
// origin and one trailing "/" removed, percent-decoded (invalid UTF-8 replaced), then
// "index.html" when nothing is left, else without its leading "/". A URL that is not
// under the origin has no path and so asks for "index.html".
std::string asset_request_path(std::string_view url, std::string_view origin);

// The table key of a path: "/" and its parts; "\" separates as "/" does, and empty
// and "." parts are dropped.
std::string asset_key(std::string_view path);

// The Content-Type of an answer, from the request path and the bytes sent.
std::string asset_content_type(std::string_view path, std::string_view body);

// From a request URL to an answer, with the fallbacks to the start page.
AssetAnswer answer_asset_request(const AssetProvider& provider, std::string_view url,
                                 std::string_view origin);

}  // namespace zunda
