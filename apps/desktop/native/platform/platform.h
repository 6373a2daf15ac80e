// OS services the application uses, declared without naming the OS. Each has
// one implementation per platform folder (here linux/).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "rgba_image.h"

namespace zunda::platform {

// The user's roaming application-data folder ("unknown path" when none).
Result<std::filesystem::path> roaming_app_data_dir();

// The user's Downloads folder (not created here).
Result<std::filesystem::path> downloads_dir();

// A private folder of the user for the web view's storage (created, mode 0700).
Result<std::filesystem::path> web_storage_dir(const std::string& identifier);

// Runs body on a new named thread with the given stack reservation and joins it.
// The error is the system's reason when the thread cannot be created.
Status run_on_thread_and_join(const char* name, std::size_t stack_bytes, const std::function<void()>& body);

// Decodes a PNG file's bytes to 8-bit RGBA, scaled to size by size pixels when it
// has another size. An image without alpha comes out opaque.
Result<RgbaImage> decode_png_rgba(std::string_view png, int size);

}  // namespace zunda::platform
