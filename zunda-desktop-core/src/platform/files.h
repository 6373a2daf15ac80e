// The few file-system questions the store, the data commands and the known
// folders ask, with the system's own error texts.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/result.h"

namespace zunda::platform {

// Creates the folder that holds path, and every missing folder above it. The
// folders made here are the user's alone (mode 0700); existing ones stay as they are.
Status create_parent_folders(const std::filesystem::path& path);

// Creates path as an empty file only the user may read and write (mode 0600)
// when nothing stands there; an existing file is left untouched.
Status create_private_file(const std::filesystem::path& path);

// Writes every byte to fd, going on after an interrupted write.
Status write_all(int fd, std::string_view bytes);

// Makes the names last made in folder durable, as after a new file is linked
// there. A folder that cannot be opened is left as it is.
void sync_folder(const std::filesystem::path& folder);

// The absolute path an environment variable names, else none: the XDG rules
// ignore relative ones.
std::optional<std::filesystem::path> absolute_env(const char* name);

// The user's data home: $XDG_DATA_HOME, else ~/.local/share; none when the
// environment names neither.
std::optional<std::filesystem::path> user_data_home();

// Whether something stands at path. Only "no such file" counts as missing;
// any other failure to read the metadata is that failure's text.
Result<bool> path_exists(const std::filesystem::path& path);

}  // namespace zunda::platform
