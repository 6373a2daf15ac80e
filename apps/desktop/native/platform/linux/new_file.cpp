// A file created only when its name is free. O_EXCL with O_NOFOLLOW makes the
// test and the creation one step, so nothing another program put there in the
// meantime (a file, a folder, a link to elsewhere) is ever written through.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/platform.h"

namespace zunda::platform {

Result<NewFile> write_new_file(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return NewFile::taken;
    return fail(std::strerror(errno));
  }
  auto give_up = [&](int err) -> Result<NewFile> {
    ::close(fd);
    ::unlink(path.c_str());
    return fail(std::strerror(err));
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return give_up(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 && errno != EINVAL) return give_up(errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(path.c_str());
    return fail(std::strerror(err));
  }
  return NewFile::written;
}

}  // namespace zunda::platform
