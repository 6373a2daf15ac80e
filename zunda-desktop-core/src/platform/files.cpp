#include "platform/files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace zunda::platform {

Status create_parent_folders(const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  if (parent.empty()) return ok_status();
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  if (ec) return fail(ec.message());
  return ok_status();
}

Result<bool> path_exists(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return true;
  const int err = errno;
  if (err == ENOENT || err == ENOTDIR) return false;
  return fail(std::strerror(err));
}

}  // namespace zunda::platform
