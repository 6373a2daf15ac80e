/*
 * Serves the embedded page from a constant table of Brotli streams. answer_asset_request turns a
 * URL into a path, has get find and decompress that entry, and falls back to the start page when
 * that yields nothing. The provider keeps only a pointer and a view, so the table and the hash
 * text must outlive it and its copies.
 */
#include "assets.h"

#include <brotli/decode.h>

namespace zunda {

AssetProvider::AssetProvider() : AssetProvider(kAssetTable, kAssetTableSize, kAssetScriptHash) {}

AssetProvider::AssetProvider(const AssetEntry* table, std::size_t size, std::string_view script_hash)
    : table_(table), size_(size), script_hash_(script_hash) {}

std::optional<std::string> AssetProvider::get(std::string_view key) const {
  for (std::size_t i = 0; i < size_; ++i) {
    if (table_[i].key != key) continue;
    std::string out;
    BrotliDecoderState* st = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    size_t avail_in = table_[i].compressed_size;
    const uint8_t* next_in = table_[i].compressed;
    uint8_t buf[4096];
    BrotliDecoderResult r;
    // The whole stream is offered at once, and avail_in and next_in carry over between passes
    // while buf is emptied on each: 10000 bytes come out as 4096, 4096 and 1808.
    do {
      size_t avail_out = sizeof buf;
      uint8_t* next_out = buf;
      r = BrotliDecoderDecompressStream(st, &avail_in, &next_in, &avail_out, &next_out, nullptr);
      out.append(reinterpret_cast<char*>(buf), sizeof buf - avail_out);
    } while (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    BrotliDecoderDestroyInstance(st);
    // A damaged or truncated stream ends in another result, and what was decoded so far is
    // dropped.
    if (r != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
    return out;
  }
  return std::nullopt;
}

std::vector<std::pair<std::string_view, std::string_view>> AssetProvider::entries() const {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  for (std::size_t i = 0; i < size_; ++i)
    out.emplace_back(table_[i].key,
                     std::string_view(reinterpret_cast<const char*>(table_[i].compressed), table_[i].compressed_size));
  return out;
}

std::vector<std::string> AssetProvider::csp_hashes(std::string_view) const {
  if (script_hash_.empty()) return {};
  return {std::string(script_hash_)};
}

AssetAnswer answer_asset_request(const AssetProvider& provider, std::string_view url, std::string_view origin) {
  // Provisional: exact path or the start page.
  std::string path(url.substr(0, url.find_first_of("?#")));
  // Keeps what follows the origin, so origin plus "/a.js?v=1" gives "/a.js"; a URL that starts
  // otherwise leaves an empty path, which means the start page.
  if (path.rfind(origin, 0) == 0) path = path.substr(origin.size()); else path.clear();
  if (path.empty() || path == "/") path = "/index.html";
  AssetAnswer a;
  auto body = provider.get(path);
  // path is reset along with the body so that the content type fits what is sent: a missing
  // "/x.js" is answered as text/html.
  if (!body) { body = provider.get("/index.html"); path = "/index.html"; }
  a.body = body.value_or("");
  auto ends = [&](std::string_view s) { return path.size() >= s.size() && path.compare(path.size() - s.size(), s.size(), s) == 0; };
  a.content_type = ends(".js") ? "text/javascript" : ends(".css") ? "text/css" : ends(".png") ? "image/png" : "text/html";
  a.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
  return a;
}

}  // namespace zunda
