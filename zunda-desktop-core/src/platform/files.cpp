/*
 * Wraps POSIX file calls so that a failure comes back as the text of errno, except in sync_folder,
 * which tells its caller nothing. The functions keep no state between calls, and the data home is
 * built from absolute_env's answers alone.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace zunda::platform {

Status create_parent_folders(const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  if (parent.empty()) return ok_status();
  // Every store open passes here: a folder already there costs one look.
  struct stat info {};
  if (::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return ok_status();
  std::filesystem::path folder;
  for (const std::filesystem::path& part : parent) {
    folder /= part;
    // For /a/b/file this tries /, /a and /a/b in turn. EEXIST lets the walk pass folders already
    // there, or made meanwhile by another process.
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return fail(std::strerror(errno));
  }
  // EEXIST is also given for a plain file, so only this second look proves that the parent is a
  // folder.
  if (::stat(parent.c_str(), &info) != 0) return fail(std::strerror(errno));
  if (!S_ISDIR(info.st_mode)) return fail(std::strerror(ENOTDIR));
  return ok_status();
}

Status create_private_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  // O_EXCL makes the check and the creation one step, so losing a race to another creator also
  // ends here as success.
  if (fd < 0 && errno == EEXIST) return ok_status();
  if (fd < 0) return fail(std::strerror(errno));
  ::close(fd);
  return ok_status();
}

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    // A write may take only part: 4 of 10 bytes leaves 6 for the next round.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return ok_status();
}

void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

Result<bool> path_exists(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return true;
  const int err = errno;
  // ENOTDIR means a file stands where the path needs a folder.
  if (err == ENOENT || err == ENOTDIR) return false;
  return fail(std::strerror(err));
}

std::optional<std::filesystem::path> absolute_env(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || v[0] != '/') return std::nullopt;
  return std::filesystem::path(v);
}

std::optional<std::filesystem::path> user_data_home() {
  if (auto data = absolute_env("XDG_DATA_HOME")) return *data;
  if (auto home = absolute_env("HOME")) return *home / ".local" / "share";
  return std::nullopt;
}

}  // namespace zunda::platform
