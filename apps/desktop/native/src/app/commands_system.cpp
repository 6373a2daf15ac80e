// File and system commands: saving a file the page built into Downloads, showing
// it in the file manager, the private LAN addresses and the version text.
#include <system_error>

#include "app/app_context.h"
#include "app/commands.h"
#include "app/file_names.h"
#include "base/base64.h"
#include "base/utf8.h"

namespace zunda::commands {

std::string app_version(AppHandle& app) { return app.context.identity.version.text(); }

Result<std::string> save_download(std::string_view name, std::string_view data_b64, AppHandle& app) {
  (void)app;
  auto bytes = decode_b64(data_b64, MisplacedPad::padding);
  if (!bytes) return std::move(bytes).take_error();
  auto folder = platform::downloads_dir();
  if (!folder) return std::move(folder).take_error();
  std::error_code ec;
  std::filesystem::create_directories(*folder, ec);
  if (ec) return fail(ec.message());

  const NameParts parts = split_file_name(sanitize_file_name(name));
  // The file is written whole first; each candidate name is then taken in one
  // step, so a name that turns up meanwhile is skipped, never overwritten.
  auto file = platform::UnnamedFile::write(*folder, *bytes);
  if (!file) return std::move(file).take_error();
  for (std::uint64_t counter = 0;; ++counter) {
    const std::string file_name = candidate_name(parts, counter);
    if (file_name.empty()) continue;  // that name is the folder itself
    auto named = file->name_as(file_name);
    if (!named) return std::move(named).take_error();
    if (*named == platform::Naming::named) return utf8_lossy((*folder / file_name).string());
  }
}

Status reveal_in_folder(std::string_view path) {
  return platform::reveal_in_file_manager(std::filesystem::path(std::string(path)));
}

std::vector<LanInterface> private_lan_interfaces(const std::vector<platform::Ipv4Address>& addresses) {
  std::vector<LanInterface> out;
  for (const auto& a : addresses) {
    const auto& o = a.octets;
    const bool private_range = o[0] == 10 || (o[0] == 172 && o[1] >= 16 && o[1] <= 31) || (o[0] == 192 && o[1] == 168);
    if (!private_range) continue;
    LanInterface lan;
    lan.name = utf8_lossy(a.interface_name);
    lan.host = std::to_string(o[0]) + "." + std::to_string(o[1]) + "." + std::to_string(o[2]) + "." + std::to_string(o[3]);
    out.push_back(std::move(lan));
  }
  return out;
}

Result<std::vector<LanInterface>> list_lan_interfaces() {
  auto addresses = platform::ipv4_addresses();
  if (!addresses) return fail("An error occurred executing the underlying strategy error.\n" + addresses.error());
  return private_lan_interfaces(*addresses);
}

}  // namespace zunda::commands
