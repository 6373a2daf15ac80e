// OS services the application uses, declared without naming the OS. Each has
// one implementation per platform folder (here linux/).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "app/rgba_image.h"
// The threads of the application come from the core's platform layer.
#include "platform/threads.h"

namespace zunda::platform {

// The user's roaming application-data folder ("unknown path" when none).
Result<std::filesystem::path> roaming_app_data_dir();

// The user's Downloads folder (not created here).
Result<std::filesystem::path> downloads_dir();

// A private folder of the user for the web view's storage (created, mode 0700);
// none when the system names no data folder for the user. The error names the
// folder that could not be made private and the system's reason.
Result<std::optional<std::filesystem::path>> web_storage_dir(const std::string& identifier);

// A private folder of the user for the web view's cache, under the user's cache
// home (created, mode 0700); none when the system names no cache home for the
// user. The error names the folder and the system's reason. The cache that
// earlier builds kept beside the page's data is removed.
Result<std::optional<std::filesystem::path>> web_cache_dir(const std::string& identifier);

// A folder "webview" inside a fresh private folder (mode 0700) under the system's
// temporary folder, for a run that has no user folder; the caller removes the
// private folder (the result's parent) when it is done.
Result<std::filesystem::path> temporary_web_storage_dir();

// Decodes a PNG file's bytes to 8-bit RGBA, scaled to size by size pixels when it
// has another size. An image without alpha comes out opaque.
Result<RgbaImage> decode_png_rgba(std::string_view png, int size);

// A file written whole under a hidden temporary name in its folder, then given
// its real name by a link that never replaces anything: no reader of the folder
// ever sees a half-written file under a real name. The temporary goes with this
// object, whichever way the save ends. Failures give the system's text.
enum class Naming { named, taken };
class UnnamedFile {
 public:
  // Creates the temporary in folder (never through a link), writes bytes into
  // it and syncs them to disk.
  static Result<UnnamedFile> write(const std::filesystem::path& folder, std::string_view bytes);
  UnnamedFile(UnnamedFile&& other) noexcept;
  UnnamedFile& operator=(UnnamedFile&&) = delete;
  ~UnnamedFile();

  // Gives the file the name in its folder, once: taken when something of that
  // name already exists, which then stays as it is.
  Result<Naming> name_as(const std::string& file_name);

 private:
  UnnamedFile(std::filesystem::path folder, std::filesystem::path temporary);
  std::filesystem::path folder_;
  std::filesystem::path temporary_;
};

// Shows the file selected in the desktop's file manager, else opens its folder;
// an empty path, naming no file, opens the user's home.
// The path travels as a file URI, never through a shell or a command line. It
// waits for the file manager about 3 s at most; one that has not answered by
// then is an error, though the window may still open afterwards.
Status reveal_in_file_manager(const std::filesystem::path& path);

// One IPv4 address of a network interface.
struct Ipv4Address {
  std::string interface_name;
  std::array<std::uint8_t, 4> octets{};
};

// Every IPv4 address of every interface, in the system's order. The error is the
// system's message.
Result<std::vector<Ipv4Address>> ipv4_addresses();

}  // namespace zunda::platform
