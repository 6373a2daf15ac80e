// The few file-system questions the store and the data commands ask, with the
// system's own error texts.
#pragma once

#include <filesystem>

#include "base/result.h"

namespace zunda::platform {

// Creates the folder that holds path, and every missing folder above it.
Status create_parent_folders(const std::filesystem::path& path);

// Whether something stands at path. Only "no such file" counts as missing;
// any other failure to read the metadata is that failure's text.
Result<bool> path_exists(const std::filesystem::path& path);

}  // namespace zunda::platform
