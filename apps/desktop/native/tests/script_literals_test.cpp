// The program's C++ carries no JavaScript: the shell's page scripts are .js
// files, embedded at build time. Every C++ file of the tree is read, less the
// tests, benchmarks, fuzzers and builds, and each of its string literals
// (comments and character literals skipped, raw strings whole) is searched for
// what only JavaScript writes. A script cut into literals of which none holds
// such a word would pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kJavaScript[] = {
    "=>", "===", "!==", "window.", "document.", "location.", "globalThis", "JSON.parse", "JSON.stringify",
    "Object.defineProperty", "addEventListener", "querySelector", "postMessage", "function(", "function (",
};

struct Literal {
  int line;
  std::string text;
};

std::vector<Literal> string_literals(const std::string& s) {
  std::vector<Literal> out;
  const std::size_t n = s.size();
  std::size_t i = 0;
  int line = 1;
  std::string word;  // the name or number just read: a raw string's prefix, or a number's digit separators
  auto lines_in = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to && k < n; ++k) line += s[k] == '\n';
  };
  while (i < n) {
    const char c = s[i];
    const char next = i + 1 < n ? s[i + 1] : '\0';
    if (c == '/' && next == '/') {
      i = std::min(s.find('\n', i), n);
    } else if (c == '/' && next == '*') {
      const std::size_t end = std::min(s.find("*/", i + 2), n);
      lines_in(i, end);
      i = end + 2;
    } else if (c == '"' && (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
      const std::size_t open = std::min(s.find('(', i), n);
      const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
      const std::size_t end = std::min(s.find(close, open), n);
      out.push_back({line, s.substr(open + 1, end - open - 1)});
      lines_in(i, end);
      i = end + close.size();
      word.clear();
    } else if (c == '"' || (c == '\'' && !(!word.empty() && std::isdigit(static_cast<unsigned char>(word[0]))))) {
      std::size_t end = i + 1;
      while (end < n && s[end] != c && s[end] != '\n') end += s[end] == '\\' ? 2 : 1;
      if (c == '"') out.push_back({line, s.substr(i + 1, end - i - 1)});
      lines_in(i, end);
      i = end + 1;
      word.clear();
    } else {
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '\'') word += c;
      else word.clear();
      line += c == '\n';
      ++i;
    }
  }
  return out;
}

// The C++ files that go into the program and its tools.
std::vector<fs::path> program_sources() {
  std::vector<fs::path> files;
  const fs::path build = fs::weakly_canonical(ZUNDA_BINARY_DIR);
  fs::recursive_directory_iterator it(ZUNDA_SOURCE_DIR), end;
  for (; it != end; ++it) {
    const fs::path& p = it->path();
    const std::string name = p.filename().string();
    if (it->is_directory()) {
      if (name.starts_with(".") || name == "node_modules" || name == "tests" || name == "bench" || name == "fuzz" ||
          fs::weakly_canonical(p) == build || fs::exists(p / "CMakeCache.txt"))
        it.disable_recursion_pending();
    } else if (p.extension() == ".cpp" || p.extension() == ".h") {
      files.push_back(p);
    }
  }
  return files;
}

TEST(ScriptLiterals, NoStringOfTheProgramsCppIsJavaScript) {
  const std::vector<fs::path> files = program_sources();
  // The shell's own sources are among those read.
  ASSERT_TRUE(std::any_of(files.begin(), files.end(), [](const fs::path& p) { return p.filename() == "shell_gtk.cpp"; }));
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    for (const Literal& literal : string_literals(text.str())) {
      const auto js = std::find_if(std::begin(kJavaScript), std::end(kJavaScript),
                                   [&](std::string_view word) { return literal.text.find(word) != std::string::npos; });
      if (js != std::end(kJavaScript))
        ADD_FAILURE() << fs::relative(file, ZUNDA_SOURCE_DIR).string() << ":" << literal.line << ": \""
                      << literal.text << "\" holds " << *js << ": a page script is a .js file of the shell's";
    }
  }
}

TEST(ScriptLiterals, ReadsOnlyTheStringsOfTheCode) {
  const std::string source = "// \"=> in a comment\"\n"
                             "/* \"=>\" */ int n = 1'000; char q = '\"';\n"
                             "auto a = \"one \\\" two\", b = R\"js(three \" )\" four)js\";\n"
                             "auto c = u8\"five\";\n";
  const std::vector<Literal> found = string_literals(source);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].text, "one \\\" two");
  EXPECT_EQ(found[1].text, "three \" )\" four");
  EXPECT_EQ(found[2].text, "five");
  EXPECT_EQ(found[2].line, 4);
}

}  // namespace
