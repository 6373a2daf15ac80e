// A small HTTP/1.1 server on loopback for the test-only host: one request per
// connection, answered by a handler. Never part of the program itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"

namespace zunda::platform {

struct HttpRequest {
  std::string method;
  std::string target;  // path with query, as sent
  std::string body;
};

struct HttpResponse {
  int status = 200;
  std::string content_type = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

// Binds 127.0.0.1:port and serves until the process ends. Each connection has a
// thread of its own; the handler must be safe to call from several threads.
Status serve_http_on_loopback(std::uint16_t port, const HttpHandler& handler);

}  // namespace zunda::platform
