// The embedded page: tables made by the real build tool, one from a small fixture
// page and one from the built page itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "app/assets.h"

namespace zunda {
// This is only a declaration, so the test binary has to be linked with the generated source that
// defines the table. It stands in zunda itself because the same line inside the unnamed namespace
// below would name a different object, one with internal linkage.
extern const AssetTable kFixturePageAssets;
}

namespace {

namespace fs = std::filesystem;
using zunda::AssetAnswer;
using zunda::AssetEntry;
using zunda::AssetProvider;
using zunda::AssetTable;

constexpr const char* kOrigin = "zunda://localhost";

// Binary mode keeps line endings as they are, so comparisons are byte for byte. A file that cannot
// be opened gives an empty string, not an error, and so shows up as a body mismatch in the calling
// test.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string fixture(const char* rel) { return read_file(fs::path(ZUNDA_FIXTURE_PAGE) / rel); }

// Keys match exactly and start with a slash, as in "/index.html". The reference points into the
// table itself, and a missing key throws so that a test stops there instead of going on with a
// wrong entry.
const AssetEntry& fixture_entry(std::string_view key) {
  for (std::size_t i = 0; i < zunda::kFixturePageAssets.size; ++i)
    if (zunda::kFixturePageAssets.entries[i].key == key) return zunda::kFixturePageAssets.entries[i];
  throw std::runtime_error("no fixture entry " + std::string(key));
}

std::string header(const AssetAnswer& a, const std::string& name) {
  for (const auto& [k, v] : a.headers)
    if (k == name) return v;
  return "<none>";
}

TEST(Assets, RequestsOfTheFixturePage) {
  struct Case {
    const char* url;
    const char* file;  // the fixture file whose bytes are served
    const char* type;
  };
  // A path that matches no entry still answers 200 with the start page, which is why missing.css
  // expects text/html. /Index.html gets there the same way, since keys are case-sensitive, while
  // /guide finds guide/index.html first. In the two app-Fx01ab.js cases with a suffix, the path
  // ends at whichever of ? and # comes first.
  const Case cases[] = {
      {"zunda://localhost", "index.html", "text/html"},
      {"zunda://localhost/", "index.html", "text/html"},
      {"zunda://localhost/assets/app-Fx01ab.js?v=1#x", "assets/app-Fx01ab.js", "text/javascript"},
      {"zunda://localhost/assets/app-Fx01ab.js#x?v=1", "assets/app-Fx01ab.js", "text/javascript"},
      {"zunda://localhost/assets/app-Fx01ab.js/", "assets/app-Fx01ab.js", "text/javascript"},
      {"zunda://localhost/assets/", "index.html", "text/html"},
      {"zunda://localhost/%61ssets/style-Fx02cd.css", "assets/style-Fx02cd.css", "text/css"},
      {"zunda://localhost/Index.html", "index.html", "text/html"},
      {"zunda://localhost/assets\\style-Fx02cd.css", "assets/style-Fx02cd.css", "text/css"},
      {"zunda://localhost/assets%5Cstyle-Fx02cd.css", "assets/style-Fx02cd.css", "text/css"},
      {"zunda://localhost/./assets//style-Fx02cd.css", "assets/style-Fx02cd.css", "text/css"},
      {"zunda://localhost/assets/logo-Fx03ef.png", "assets/logo-Fx03ef.png", "image/png"},
      {"zunda://localhost/assets/data.json", "assets/data.json", "application/json"},
      // Its first bytes read as HTML; an .svg path goes by its extension all the same.
      {"zunda://localhost/assets/mark.svg", "assets/mark.svg", "image/svg+xml"},
      {"zunda://localhost/guide", "guide/index.html", "text/html"},
      {"zunda://localhost/guide/", "guide/index.html", "text/html"},
      {"zunda://localhost/settings", "index.html", "text/html"},
      {"zunda://localhost/missing.css", "index.html", "text/html"},
      {"zunda://localhost/../index.html", "index.html", "text/html"},
      {"http://elsewhere/assets/style-Fx02cd.css", "index.html", "text/html"},
  };
  const AssetProvider provider(zunda::kFixturePageAssets);
  for (const Case& c : cases) {
    // kOrigin serves twice: as the prefix that marks a URL as the page's own, and as the value of
    // the CORS header. A URL of another origin gets the start page even when its path names a real
    // entry.
    const AssetAnswer a = zunda::answer_asset_request(provider, c.url, kOrigin);
    EXPECT_EQ(a.status, 200) << c.url;
    EXPECT_EQ(a.body, fixture(c.file)) << c.url;
    EXPECT_EQ(a.content_type, c.type) << c.url;
    EXPECT_EQ(header(a, "Access-Control-Allow-Origin"), kOrigin) << c.url;
  }
}

TEST(Assets, HtmlIsSentAsUtf8Text) {
  // about.html holds a stray 0xFF byte; the answer carries U+FFFD in its place.
  const AssetAnswer a =
      zunda::answer_asset_request(AssetProvider(zunda::kFixturePageAssets), "zunda://localhost/about", kOrigin);
  // The request was for /about and the entry's key is /about.html, so the extension was supplied
  // by the lookup. EF BF BD is U+FFFD in UTF-8, which makes the served body two bytes longer than
  // the file.
  EXPECT_EQ(a.body, "<html><body>Acerca \xEF\xBF\xBD de</body></html>\n");
  EXPECT_EQ(a.content_type, "text/html");
}

TEST(Assets, RequestPaths) {
  struct Case {
    const char* url;
    const char* path;
  };
  // A bare origin and a single slash mean index.html, but a double slash leaves an empty path.
  // Broken escapes such as %zz and %4 stay as written, while %FF decodes to a byte that is not
  // UTF-8 and becomes U+FFFD.
  const Case cases[] = {
      {"zunda://localhost", "index.html"},
      {"zunda://localhost/", "index.html"},
      {"zunda://localhost//", ""},
      {"zunda://localhost/a/b/", "a/b"},
      {"zunda://localhost/a%20b", "a b"},
      {"zunda://localhost/%C3%A1rbol", "\xC3\xA1rbol"},
      {"zunda://localhost/x%FFy", "x\xEF\xBF\xBDy"},
      {"zunda://localhost/%zz%4", "%zz%4"},
      {"zunda://localhost/a?b/c", "a"},
      {"other://host/a", "index.html"},
  };
  for (const Case& c : cases) EXPECT_EQ(zunda::asset_request_path(c.url, kOrigin), c.path) << c.url;

  EXPECT_EQ(zunda::asset_key("index.html"), "/index.html");
  // Backslashes become slashes, then empty and "." segments and the trailing slash drop out: a, b,
  // "", ".", c, "" leaves /a/b/c. The result has its leading slash whatever the input had.
  EXPECT_EQ(zunda::asset_key("a\\b//./c/"), "/a/b/c");
  EXPECT_EQ(zunda::asset_key("/"), "/");
}

TEST(Assets, ContentTypes) {
  // The length 13 is the 8 bytes of the PNG signature plus the 5 of " rest".
  const std::string png("\x89PNG\r\n\x1a\n rest", 13);
  struct Case {
    std::string path, body, type;
  };
  // The body can overrule the extension: PNG bytes win over .txt, and an opening HTML tag wins
  // over .js, whatever its case or leading blanks. The tag must be complete, so "<htmlx>" and "<b"
  // leave the script type alone. An .svg path is the exception that ignores the body. In
  // dir.v2/file the dot belongs to the folder, so the file counts as having no extension.
  const Case cases[] = {
      {"a/x.less", "a{}", "text/css"},
      {"x.sass", "", "text/css"},
      {"x.styl", "", "text/css"},
      {"x.csv", "a;b", "text/csv"},
      {"x.ico", "\0\0\1\0", "image/vnd.microsoft.icon"},
      {"x.mjs", "export {}", "text/javascript"},
      {"x.jsonld", "{}", "application/ld+json"},
      {"x.mp4", "", "video/mp4"},
      {"x.bin", "", "application/octet-stream"},
      {"x.rtf", "{\\rtf1}", "application/rtf"},
      {"x.txt", "hola", "text/plain"},
      {"x.unknown", "hola", "text/html"},
      {"noext", "hola", "text/html"},
      {"dir.v2/file", "hola", "text/html"},
      {"x.txt", png, "image/png"},
      {"x.js", " \n<HTML lang=es>", "text/html"},
      {"x.js", "<!-- c -->", "text/html"},
      {"x.js", "<p>", "text/html"},
      {"x.js", "<htmlx>", "text/javascript"},
      {"x.js", "<b", "text/javascript"},
      {"x.svg", png, "image/svg+xml"},
  };
  for (const Case& c : cases) EXPECT_EQ(zunda::asset_content_type(c.path, c.body), c.type) << c.path;
}

TEST(Assets, CorruptOrCutStreamsAreAbsent) {
  const AssetEntry& index = fixture_entry("/index.html");
  const AssetEntry& css = fixture_entry("/assets/style-Fx02cd.css");
  const std::vector<std::uint8_t> junk(64, 0xFF);
  // Three streams that cannot be unpacked and one good one under a new key as the control. The
  // entries only point at their bytes, so junk has to outlive the table and the provider.
  const AssetEntry entries[] = {
      {"/cut.html", index.compressed, index.compressed_size / 2},
      {"/empty.html", index.compressed, 0},
      {"/junk.html", junk.data(), junk.size()},
      {"/assets/style.css", css.compressed, css.compressed_size},
  };
  // The 4 is the length of entries, written by hand; change both together.
  const AssetTable table{entries, 4, nullptr, 0};
  const AssetProvider provider(table);
  // Half of a valid stream may well unpack to some text, but get must give nothing rather than a
  // partial page.
  EXPECT_FALSE(provider.get("/cut.html"));
  EXPECT_FALSE(provider.get("/empty.html"));
  EXPECT_FALSE(provider.get("/junk.html"));
  EXPECT_EQ(provider.get("/assets/style.css"), fixture("assets/style-Fx02cd.css"));

  // No start page to fall back to: every miss names the path it was asked for.
  struct Case {
    const char* url;
    const char* body;
  };
  // The message carries the path after decoding and trimming, so a%20b/ is reported as "a b" and a
  // bare slash as index.html. /cut does have an entry, cut.html, but a stream that fails to unpack
  // counts as no entry.
  const Case misses[] = {
      {"zunda://localhost/cut", "asset not found: cut"},
      {"zunda://localhost/", "asset not found: index.html"},
      {"zunda://localhost/a%20b/", "asset not found: a b"},
  };
  for (const Case& c : misses) {
    const AssetAnswer a = zunda::answer_asset_request(provider, c.url, kOrigin);
    EXPECT_EQ(a.status, 404) << c.url;
    EXPECT_EQ(a.body, c.body) << c.url;
    EXPECT_EQ(header(a, "Access-Control-Allow-Origin"), kOrigin) << c.url;
  }
}

TEST(Assets, CorruptEntryFallsBackToTheStartPage) {
  const AssetEntry& index = fixture_entry("/index.html");
  // Only the last three bytes are missing, so nearly the whole page could be unpacked before the
  // damage shows. The answer must still be the start page, complete and with status 200.
  const AssetEntry entries[] = {
      {"/page.html", index.compressed, index.compressed_size - 3},
      {"/index.html", index.compressed, index.compressed_size},
  };
  const AssetTable table{entries, 2, nullptr, 0};
  const AssetAnswer a = zunda::answer_asset_request(AssetProvider(table), "zunda://localhost/page.html", kOrigin);
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, fixture("index.html"));
}

TEST(Assets, EntriesAndScriptHashes) {
  const AssetProvider provider(zunda::kFixturePageAssets);
  std::vector<std::string> keys;
  for (const auto& [key, stored] : provider.entries()) {
    keys.emplace_back(key);
    // The span handed out is the stored, compressed form, so its size is compared with
    // compressed_size and not with the file's length.
    EXPECT_EQ(stored.size(), fixture_entry(key).compressed_size);
  }
  const std::vector<std::string> want = {"/about.html",          "/assets/app-Fx01ab.js",
                                         "/assets/data.json",    "/assets/logo-Fx03ef.png",
                                         "/assets/mark.svg",     "/assets/style-Fx02cd.css",
                                         "/guide/index.html",    "/index.html"};
  // Comparing vectors checks the order too: the entries come sorted by key, with /about.html ahead
  // of /assets because b sorts before s.
  EXPECT_EQ(keys, want);
  // SHA-256 of the fixture script, in the policy's hash-source form.
  const std::vector<std::string> hashes = {"'sha256-2WCVZhrWlwsKYT/NUfLx/IuXtAcsSR+Icqolr7xq1mU='"};
  EXPECT_EQ(provider.csp_hashes("/index.html"), hashes);
  // 8 characters of 'sha256- with its opening quote, 44 of Base64 for the 32-byte digest, and the
  // closing quote make 53.
  EXPECT_EQ(hashes[0].size(), 53u);
}

// The built page: every file of its folder comes back byte for byte, in 4,096-byte
// chunks for the larger ones, and a stream cut after its first chunk gives none.
TEST(Assets, BuiltPageRoundTrips) {
  const AssetProvider provider;
  std::set<std::string> keys;
  // Keys and files are gathered separately and compared as sets below, so a file left out of the
  // table fails the test just as an entry without a file does.
  for (const auto& [key, stored] : provider.entries()) keys.emplace(key);
  std::set<std::string> files;
  std::size_t scripts = 0;
  for (const auto& e : fs::recursive_directory_iterator(ZUNDA_UI_DIST)) {
    if (!e.is_regular_file()) continue;
    const std::string key = "/" + fs::relative(e.path(), ZUNDA_UI_DIST).generic_string();
    files.insert(key);
    EXPECT_EQ(provider.get(key), read_file(e.path())) << key;
    if (e.path().extension() == ".js") {
      ++scripts;
      const AssetAnswer a =
          zunda::answer_asset_request(provider, std::string(kOrigin) + key + "?v=1#x", kOrigin);
      EXPECT_EQ(a.content_type, "text/javascript");
    }
  }
  EXPECT_EQ(keys, files);
  EXPECT_TRUE(keys.count("/index.html"));

  const auto hashes = provider.csp_hashes("/index.html");
  // The start page must have one hash for each .js file in the folder, so a script file that adds
  // no hash to it breaks this count.
  EXPECT_EQ(hashes.size(), scripts);
  for (const auto& h : hashes) EXPECT_EQ(h.substr(0, 8), "'sha256-") << h;

  std::size_t largest = 0;
  const AssetEntry* big = nullptr;
  // Both assignments hang on the one if through the comma. big stays null when no entry has any
  // bytes, and the assertion on largest stops the test before it is dereferenced.
  for (std::size_t i = 0; i < zunda::kPageAssets.size; ++i)
    if (zunda::kPageAssets.entries[i].compressed_size > largest)
      largest = zunda::kPageAssets.entries[i].compressed_size, big = &zunda::kPageAssets.entries[i];
  ASSERT_GT(largest, 4096u) << "the built page has no entry larger than one input chunk";
  // The cut falls past the first chunk and short of the end: with 10,000 bytes it keeps 4096 +
  // 2952 = 7048. Even at 4,097 bytes it keeps 4,096, one too few.
  const AssetEntry cut[] = {{big->key, big->compressed, 4096 + (largest - 4096) / 2}};
  EXPECT_FALSE(AssetProvider(AssetTable{cut, 1, nullptr, 0}).get(big->key));
}

}  // namespace
