// Build tool: compresses every file of the built page folder with Brotli into a
// C++ constant table keyed by path ("/index.html", "/assets/...").
#include <brotli/encode.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

static std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "uso: embed_assets <carpeta dist> <salida.cpp>\n";
    return 2;
  }
  const fs::path dist = argv[1];
  if (!fs::exists(dist / "index.html")) {
    std::cerr << "falta " << (dist / "index.html") << ": construya la página primero\n";
    return 1;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dist))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());

  std::ostringstream out;
  out << "// Generated from the built page folder. Do not edit.\n#include \"assets.h\"\n\nnamespace zunda {\nnamespace {\n";
  std::vector<std::pair<std::string, std::size_t>> keys;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string data = read_file(files[i]);
    std::size_t size = BrotliEncoderMaxCompressedSize(data.size());
    if (size == 0) size = data.size() + 1024;
    std::vector<uint8_t> buf(size);
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                               reinterpret_cast<const uint8_t*>(data.data()), &size, buf.data())) {
      std::cerr << "no se pudo comprimir " << files[i] << "\n";
      return 1;
    }
    out << "const unsigned char a" << i << "[] = {";
    for (std::size_t j = 0; j < size; ++j) out << (j % 24 == 0 ? "\n" : "") << int(buf[j]) << ",";
    out << "};\n";
    keys.emplace_back("/" + fs::relative(files[i], dist).generic_string(), size);
  }
  out << "}  // namespace\n\nconst AssetEntry kAssetTable[] = {\n";
  for (std::size_t i = 0; i < keys.size(); ++i)
    out << "  {\"" << keys[i].first << "\", a" << i << ", " << keys[i].second << "},\n";
  out << "};\nconst std::size_t kAssetTableSize = " << keys.size() << ";\n";
  out << "const char* const kAssetScriptHash = \"\";\n}  // namespace zunda\n";

  const std::string text = out.str();
  fs::create_directories(fs::path(argv[2]).parent_path());
  if (fs::exists(argv[2]) && read_file(argv[2]) == text) return 0;
  std::ofstream(argv[2], std::ios::binary) << text;
  return 0;
}
