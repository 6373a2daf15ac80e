// Serving the embedded page: the Brotli decode of one entry, and the way a request
// of the page's origin becomes a key, an answer and its Content-Type.
#include "app/assets.h"
#include "base/utf8.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>

namespace zunda {
namespace {

// Turns a request URL into an answer from a table of Brotli entries. answer_asset_request reduces
// the URL to a path and tries up to four keys made from it; the first that AssetProvider::get can
// find and decompress supplies the body. The content type comes from the body's first bytes or,
// failing that, from the path's extension. The provider holds a pointer to its table, and each get
// makes its own decoder, so no decoded body is kept between requests.
constexpr std::size_t kChunk = 4096;

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A "%" not followed by two hexadecimal digits stays as it is.
std::string percent_decode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    // Both digits must lie inside the text: in "a%2" the "%" is at 1 and 1 + 2 is not below 3, so
    // it is copied unchanged.
    if (in[i] == '%' && i + 2 < in.size()) {
      const int h = hex_value(in[i + 1]), l = hex_value(in[i + 2]);
      if (h >= 0 && l >= 0) {
        // "%41" gives 4 * 16 + 1 = 65, "A". Output is not scanned again, so "%2541" ends as "%41".
        out += static_cast<char>(h * 16 + l);
        i += 2;
        continue;
      }
    }
    out += in[i];
  }
  return out;
}

bool sniffed_png(std::string_view body) {
  // A body shorter than eight bytes gives a shorter view, which compares unequal.
  return body.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
}

// The HTML signatures of web content sniffing: after leading white space, one of
// these tags (in any case) followed by a blank or ">".
bool sniffed_html(std::string_view body) {
  static constexpr std::array<std::string_view, 17> kTags = {
      "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE",
      "<A", "<STYLE", "<TITLE", "<B", "<BODY", "<BR", "<P", "<!--"};
  std::size_t start = 0;
  while (start < body.size() && std::string_view("\t\n\f\r ").find(body[start]) != std::string_view::npos)
    ++start;
  const std::string_view rest = body.substr(start);
  for (std::string_view tag : kTags) {
    // The body must be longer than the tag, which keeps the read of rest[tag.size()] below in
    // range.
    if (rest.size() <= tag.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < tag.size() && same; ++k) {
      char c = rest[k];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      same = c == tag[k];
    }
    // The byte after the tag stops "<B" from matching "<BODY>", which is left to its own entry.
    if (same && (rest[tag.size()] == ' ' || rest[tag.size()] == '>')) return true;
  }
  return false;
}

std::string_view type_by_extension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t sep = path.find_last_of("/\\");
  // A dot before the last separator belongs to a folder, as in "v1.2/readme", so the path has no
  // extension.
  if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)) return "text/html";
  const std::string_view ext = path.substr(dot + 1);
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {"css", "text/css"},           {"less", "text/css"},
      {"sass", "text/css"},          {"styl", "text/css"},
      {"csv", "text/csv"},           {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},     {"mjs", "text/javascript"},
      {"json", "application/json"},  {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},          {"bin", "application/octet-stream"},
      {"rtf", "application/rtf"},    {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
  };
  for (const auto& [e, type] : kTypes)
    if (e == ext) return type;
  return "text/html";
}

struct DecoderDeleter {
  void operator()(BrotliDecoderState* s) const { BrotliDecoderDestroyInstance(s); }
};

}  // namespace

AssetProvider::AssetProvider() : AssetProvider(kPageAssets) {}

// Keeps the table's address, so the table must outlive the provider.
AssetProvider::AssetProvider(const AssetTable& table) : table_(&table) {}

// Gives none for an unknown key, and also when the decoder cannot be created or the data is
// damaged or cut short.
std::optional<std::string> AssetProvider::get(std::string_view key) const {
  const AssetEntry* end = table_->entries + table_->size;
  const AssetEntry* entry =
      std::find_if(table_->entries, end, [&](const AssetEntry& e) { return e.key == key; });
  if (entry == end) return std::nullopt;

  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;
  std::string out;
  out.reserve(entry->compressed_size);
  std::array<std::uint8_t, kChunk> window;
  std::size_t fed = 0;          // input handed to the decoder so far
  std::size_t avail_in = 0;
  const std::uint8_t* next_in = entry->compressed;
  // The first pass has no input, so the decoder asks for some. An entry of 10000 bytes is then fed
  // as 4096, 4096 and 1808.
  for (;;) {
    std::size_t avail_out = window.size();
    std::uint8_t* next_out = window.data();
    const BrotliDecoderResult r =
        BrotliDecoderDecompressStream(decoder.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(window.data()), window.size() - avail_out);
    if (r == BROTLI_DECODER_RESULT_SUCCESS) return out;
    // The window was full; the next pass empties it and leaves the unread input where it is.
    if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    // A request for more input after the last byte was fed means the stream is incomplete.
    if (r != BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT || fed == entry->compressed_size) return std::nullopt;
    avail_in = std::min(kChunk, entry->compressed_size - fed);
    next_in = entry->compressed + fed;
    fed += avail_in;
  }
}

std::vector<std::pair<std::string_view, std::string_view>> AssetProvider::entries() const {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  out.reserve(table_->size);
  for (std::size_t i = 0; i < table_->size; ++i) {
    const AssetEntry& e = table_->entries[i];
    // The views point at the table's still compressed bytes; nothing is copied or decoded.
    out.emplace_back(e.key, std::string_view(reinterpret_cast<const char*>(e.compressed), e.compressed_size));
  }
  return out;
}

std::vector<std::string> AssetProvider::csp_hashes(std::string_view) const {
  return {table_->script_hashes, table_->script_hashes + table_->script_hash_count};
}

std::string asset_request_path(std::string_view url, std::string_view origin) {
  // Cutting before decoding keeps an escaped "%3F" as part of the path.
  url = url.substr(0, url.find_first_of("?#"));
  // A URL that does not begin with origin yields an empty path, which becomes "index.html" below.
  std::string_view path = url.substr(0, origin.size()) == origin ? url.substr(origin.size()) : std::string_view();
  if (ends_with(path, "/")) path.remove_suffix(1);
  std::string decoded = utf8_lossy(percent_decode(path));
  if (decoded.empty()) return "index.html";
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

// Drops empty and "." parts and joins the rest with a leading slash, so "a//./b\c" becomes
// "/a/b/c".
std::string asset_key(std::string_view path) {
  std::string key;
  std::size_t start = 0;
  while (start <= path.size()) {
    // Without a further separator, stop is the path's size, and start then passes it and ends the
    // loop.
    const std::size_t stop = std::min(path.find_first_of("/\\", start), path.size());
    const std::string_view part = path.substr(start, stop - start);
    if (!part.empty() && part != ".") {
      key += '/';
      key += part;
    }
    start = stop + 1;
  }
  return key.empty() ? "/" : key;
}

std::string asset_content_type(std::string_view path, std::string_view body) {
  // SVG skips the sniffing because a leading "<!--" comment would make it text/html.
  if (!ends_with(path, ".svg")) {
    if (sniffed_png(body)) return "image/png";
    if (sniffed_html(body)) return "text/html";
  }
  return std::string(type_by_extension(path));
}

AssetAnswer answer_asset_request(const AssetProvider& provider, std::string_view url, std::string_view origin) {
  AssetAnswer answer;
  answer.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
  const std::string path = asset_request_path(url, origin);
  // For "settings" the keys are "/settings", "/settings.html", "/settings/index.html" and
  // "/index.html". The last makes unknown paths show the index page, so a 404 needs that to fail
  // too.
  const std::string tries[] = {asset_key(path), asset_key(path + ".html"), asset_key(path + "/index.html"),
                               asset_key("index.html")};
  for (const std::string& key : tries) {
    std::optional<std::string> body = provider.get(key);
    if (!body) continue;
    // HTML is passed through utf8_lossy; other bodies keep their exact bytes.
    answer.body = ends_with(key, ".html") ? utf8_lossy(*body) : std::move(*body);
    // Uses the requested path, not the matched key: "settings" has no dot, so it falls back to
    // text/html when sniffing finds nothing.
    answer.content_type = asset_content_type(path, answer.body);
    return answer;
  }
  answer.status = 404;
  answer.content_type = "text/plain; charset=utf-8";
  answer.body = "asset not found: " + path;
  return answer;
}

}  // namespace zunda
