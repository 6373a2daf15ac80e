// Loopback HTTP for the test host: just enough of HTTP/1.1 for a browser to load
// the page and post commands.
#include "app/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>

namespace zunda::platform {
namespace {

constexpr std::size_t kMaxHeader = 64 * 1024;
// Compared with the announced length before the rest of the body is read, so a larger request gets
// 413 without being collected in memory.
constexpr std::size_t kMaxBody = 96 * 1024 * 1024;

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    default: return "Error";
  }
}

// send may take only part of the data, so what went out is dropped from the front and the rest is
// tried again. MSG_NOSIGNAL turns a peer that has gone into a false return; without it SIGPIPE
// would end the process.
bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void answer(int fd, const HttpResponse& r) {
  std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
  head += "Content-Type: " + r.content_type + "\r\n";
  head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
  head += "Cache-Control: no-store\r\nConnection: close\r\n";
  for (const auto& [k, v] : r.headers) head += k + ": " + v + "\r\n";
  head += "\r\n";
  if (write_all(fd, head)) write_all(fd, r.body);
}

// The name is matched in either case and strtoull skips the blank after the colon:
// "Content-Length: 42" leaves " 42" after the 15 characters of the key and gives 42. Without the
// header the result is 0, so no body is waited for.
std::size_t content_length(std::string_view head) {
  std::size_t pos = 0;
  while (pos < head.size()) {
    std::size_t end = head.find("\r\n", pos);
    // The head is cut before its closing blank line, so its last header has no "\r\n" after it.
    if (end == std::string_view::npos) end = head.size();
    std::string_view line = head.substr(pos, end - pos);
    constexpr std::string_view key = "content-length:";
    if (line.size() > key.size()) {
      bool match = true;
      for (std::size_t i = 0; i < key.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != key[i]) match = false;
      if (match) return std::strtoull(std::string(line.substr(key.size())).c_str(), nullptr, 10);
    }
    pos = end + 2;
  }
  return 0;
}

// Handles one request and returns; the caller closes fd. A peer that closes before its request is
// whole gets no answer and the handler is not run.
void serve_connection(int fd, const HttpHandler& handler) {
  std::string data;
  char buf[16384];
  std::size_t head_end = std::string::npos;
  while (head_end == std::string::npos) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data.append(buf, static_cast<std::size_t>(n));
    head_end = data.find("\r\n\r\n");
    if (head_end == std::string::npos && data.size() > kMaxHeader) return answer(fd, {400, "text/plain", "", {}});
  }
  // A copy: reading the body below may move data's buffer.
  const std::string head = data.substr(0, head_end);
  const std::size_t length = content_length(head);
  if (length > kMaxBody) return answer(fd, {413, "text/plain", "", {}});
  // Part of the body may have come with the head. With head_end 100 and length 20, reading goes on
  // until 124 bytes are there, 4 of them the blank line's "\r\n\r\n".
  while (data.size() < head_end + 4 + length) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data.append(buf, static_cast<std::size_t>(n));
  }
  HttpRequest req;
  const std::size_t sp1 = head.find(' ');
  const std::size_t sp2 = head.find(' ', sp1 + 1);
  if (sp1 == std::string_view::npos || sp2 == std::string_view::npos) return answer(fd, {400, "text/plain", "", {}});
  req.method = std::string(head.substr(0, sp1));
  req.target = std::string(head.substr(sp1 + 1, sp2 - sp1 - 1));
  req.body = data.substr(head_end + 4, length);
  answer(fd, handler(req));
}

}  // namespace

// Returns only on failure. Each connection has its own detached thread that holds the handler by
// reference, so the handler must bear simultaneous calls and outlive those threads.
Status serve_http_on_loopback(std::uint16_t port, const HttpHandler& handler) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(std::strerror(errno));
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
    // The text is taken before close, which may change errno.
    const std::string why = std::strerror(errno);
    ::close(fd);
    return fail(why);
  }
  for (;;) {
    const int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) {
      // A signal, or a client that left before it was accepted, must not stop the server.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      const std::string why = std::strerror(errno);
      ::close(fd);
      return fail(why);
    }
    std::thread([c, &handler] {
      serve_connection(c, handler);
      ::close(c);
    }).detach();
  }
}

}  // namespace zunda::platform
