// The reconnect server of zunda-reconnect-host (host/), in a process of its
// own, set up as the program's: what it holds is the desktop's alone, never
// the phones'. Found in ZUNDA_BIN_DIR, else beside the running program.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "../support/memory.h"
#include "../support/threads.h"
#include "base/result.h"
#include "json/json.h"

namespace zunda::testing {

// One answer to a status request; a text the host left out, or sent as something other than a
// string, stays empty.
struct HostStatus {
  bool connected = false;
  std::optional<std::string> last_error;
  std::optional<std::string> last_sync_at;
};

// Owns the child process and the parent's ends of two pipes. Requests and answers are single lines
// taken in turn, so calls to status() must not overlap.
class ReconnectHost {
 public:
  static Result<ReconnectHost> start(const std::filesystem::path& database, std::chrono::milliseconds idle) {
    const char* dir = std::getenv("ZUNDA_BIN_DIR");
    // An empty ZUNDA_BIN_DIR counts as unset.
    const std::filesystem::path program =
        (dir != nullptr && *dir != '\0' ? std::filesystem::path(dir)
                                        : std::filesystem::read_symlink("/proc/self/exe").parent_path()) /
        "zunda-reconnect-host";
    // The texts are made before the fork, since a child forked from a threaded process must not
    // allocate before exec. Their c_str() pointers stay valid until then.
    const std::string db = database.string(), idle_ms = std::to_string(idle.count()), path = program.string();
    int to_host[2], from_host[2];
    // Close-on-exec keeps these ends out of other programs the tests start; a stray copy of the
    // write end would keep the host's input from ending. The copies dup2 makes lack the flag, so
    // stdin and stdout survive the exec.
    if (::pipe2(to_host, O_CLOEXEC) != 0) return fail("sin tubería");
    if (::pipe2(from_host, O_CLOEXEC) != 0) {
      ::close(to_host[0]), ::close(to_host[1]);
      return fail("sin tubería");
    }
    const pid_t pid = ::fork();
    if (pid < 0) return fail("sin proceso");
    if (pid == 0) {
      ::dup2(to_host[0], STDIN_FILENO);
      ::dup2(from_host[1], STDOUT_FILENO);
      for (int fd : {to_host[0], to_host[1], from_host[0], from_host[1]}) ::close(fd);
      char* arguments[] = {const_cast<char*>(path.c_str()), const_cast<char*>(db.c_str()),
                           const_cast<char*>(idle_ms.c_str()), nullptr};
      ::execv(path.c_str(), arguments);
      ::_exit(127);
    }
    ::close(to_host[0]);
    ::close(from_host[1]);
    // From here the destructor cleans up, also when the port line never comes.
    ReconnectHost host(pid, ::fdopen(to_host[1], "w"), ::fdopen(from_host[0], "r"));
    // The host's first line is its port in decimal. A failed exec closes the pipe instead, so this
    // read ends with an error and does not hang.
    auto port = host.read_line();
    if (!port || port->empty()) return fail("zunda-reconnect-host no dijo su puerto: " + path);
    host.port_ = static_cast<std::uint16_t>(std::stoul(*port));
    return host;
  }

  ReconnectHost(ReconnectHost&& other) noexcept
      : pid_(other.pid_), input_(other.input_), output_(other.output_), port_(other.port_) {
    // The emptied source must not close the streams or end the process when it is destroyed, as
    // happens when start() moves its local host into the Result.
    other.pid_ = -1;
    other.input_ = other.output_ = nullptr;
  }
  ReconnectHost& operator=(ReconnectHost&&) = delete;
  // Its input ends, and so does it; one that does not within 10 s is killed.
  ~ReconnectHost() {
    if (input_ != nullptr) std::fclose(input_);
    if (output_ != nullptr) std::fclose(output_);
    if (pid_ <= 0) return;
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child runs and its pid once it has ended. After that
    // it gives -1, so the check below kills only a child that is still running.
    for (int i = 0; i < 1000 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds{10});
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
  }

  std::uint16_t port() const { return port_; }
  // The qualified name is needed, as the member hides the free function of the same name.
  std::size_t resident_bytes() const { return testing::resident_bytes(std::to_string(pid_)); }
  std::size_t thread_count() const { return testing::thread_count(std::to_string(pid_)); }

  Result<HostStatus> status() {
    // The stream to a pipe is buffered, so without the flush the request could stay here while
    // read_line() waits for its answer.
    if (std::fputs("estado\n", input_) < 0 || std::fflush(input_) != 0) return fail("zunda-reconnect-host no escucha");
    auto line = read_line();
    if (!line) return std::move(line).take_error();
    auto parsed = json::parse(*line);
    if (!parsed || !parsed->is_object()) return fail("estado ilegible: " + *line);
    const json::Object& o = parsed->object();
    HostStatus s;
    const json::Value* connected = o.find("connected");
    s.connected = connected != nullptr && connected->as_bool().value_or(false);
    for (auto [key, field] : {std::pair{"lastError", &s.last_error}, std::pair{"lastSyncAt", &s.last_sync_at}}) {
      if (const json::Value* v = o.find(key); v != nullptr && v->is_string()) *field = v->string();
    }
    return s;
  }

 private:
  ReconnectHost(pid_t pid, std::FILE* input, std::FILE* output) : pid_(pid), input_(input), output_(output) {}

  Result<std::string> read_line() {
    std::string line;
    // The int keeps EOF apart from the byte 0xFF.
    for (int c; (c = std::fgetc(output_)) != EOF && c != '\n';) line += static_cast<char>(c);
    // A line cut off by the end of the stream is an error too, never a short answer.
    if (std::ferror(output_) || std::feof(output_)) return fail("zunda-reconnect-host terminó");
    return line;
  }

  pid_t pid_ = -1;
  std::FILE* input_ = nullptr;
  std::FILE* output_ = nullptr;
  std::uint16_t port_ = 0;
};

}  // namespace zunda::testing
