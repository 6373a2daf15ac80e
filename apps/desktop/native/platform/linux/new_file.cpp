// A file that has its name only once it is whole. The bytes go to a hidden
// temporary created with O_EXCL and O_NOFOLLOW, so nothing another program put
// there (a file, a link to elsewhere) is written through; link(2) then gives it
// the real name and fails when that name is taken, so nothing is replaced.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "app/platform.h"
#include "platform/files.h"
#include "base/random.h"

namespace zunda::platform {
namespace {

namespace fs = std::filesystem;

std::string system_text(int err) { return std::strerror(err); }

// A file system without hard links (FAT on a removable drive) can still move a
// name into place without replacing what is there.
bool links_unsupported(int err) { return err == EPERM || err == ENOTSUP || err == EOPNOTSUPP; }

}  // namespace

UnnamedFile::UnnamedFile(fs::path folder, fs::path temporary)
    : folder_(std::move(folder)), temporary_(std::move(temporary)) {}

UnnamedFile::UnnamedFile(UnnamedFile&& other) noexcept
    : folder_(std::move(other.folder_)), temporary_(std::move(other.temporary_)) {
  other.temporary_.clear();
}

UnnamedFile::~UnnamedFile() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

Result<UnnamedFile> UnnamedFile::write(const fs::path& folder, std::string_view bytes) {
  // A random name is practically never taken; a few tries cover what is.
  int fd = -1;
  fs::path temporary;
  for (int tries = 0; fd < 0 && tries < 8; ++tries) {
    temporary = folder / (".guardando-" + random_hex(8));
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return fail(system_text(errno));
  }
  if (fd < 0) return fail(system_text(EEXIST));
  UnnamedFile file(folder, temporary);
  Status written = write_all(fd, bytes);
  if (written && ::fsync(fd) != 0 && errno != EINVAL) written = fail(system_text(errno));
  if (::close(fd) != 0 && written) written = fail(system_text(errno));
  if (!written) return std::move(written).take_error();
  return file;
}

Result<Naming> UnnamedFile::name_as(const std::string& file_name) {
  if (temporary_.empty()) return fail(system_text(ENOENT));
  const fs::path final_path = folder_ / file_name;
  if (::link(temporary_.c_str(), final_path.c_str()) != 0) {
    const int err = errno;
    if (err == EEXIST) return Naming::taken;
    if (!links_unsupported(err)) return fail(system_text(err));
    if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, final_path.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno == EEXIST) return Naming::taken;
      return fail(system_text(errno == EINVAL ? err : errno));
    }
  } else {
    ::unlink(temporary_.c_str());
  }
  temporary_.clear();
  sync_folder(folder_);
  return Naming::named;
}

}  // namespace zunda::platform
