// Test-only host for the browser tests: serves the built page at
// http://127.0.0.1:P/ with the program's own asset code, and answers
// POST /invoke {"cmd", "args"} through the same command queue, dispatcher,
// command bodies and setup step as the window. Binds loopback only; never part
// of `make run`. Its reconnect server takes the program's ports, or with
// --sync-port 0 one the system chooses, for a test that must have one
// whatever other hosts hold.
#include <cstdlib>
#include <future>
#include <iostream>
#include <memory>
#include <string>

#include "app/app_context.h"
#include "app/app_state.h"
#include "app/command_queue.h"
#include "app/dispatch.h"
#include "app/http_server.h"
#include "app/startup.h"
#include "json/json.h"

int main(int argc, char** argv) {
  long port = 0;
  long sync_port = zunda::SYNC_BASE_PORT;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--port") port = std::strtol(argv[i + 1], nullptr, 10);
    if (std::string(argv[i]) == "--sync-port") sync_port = std::strtol(argv[i + 1], nullptr, 10);
  }
  if (port <= 0 || port > 65535 || sync_port < 0 || sync_port > 65535) {
    std::cerr << "uso: zunda-test-host --port P [--sync-port P|0]\n";
    return 2;
  }
  zunda::set_up_process();
  auto context = zunda::build_context_on_thread();
  if (!context) {
    std::cerr << context.error() << "\n";
    return 101;
  }
  const zunda::AppContext& ctx = context.value();
  zunda::AppState state;
  zunda::SyncState sync;
  if (auto setup = zunda::setup_sync_server(ctx, sync, static_cast<std::uint16_t>(sync_port)); !setup) {
    std::cerr << setup.error() << "\n";
    return 101;
  }
  const std::string origin = "http://127.0.0.1:" + std::to_string(port);
  // The window's own road for commands: one queue, one worker, in the order sent.
  zunda::CommandQueue commands(zunda::kCommandWorkerStack);

  auto handler = [&](const zunda::platform::HttpRequest& req) {
    zunda::platform::HttpResponse res;
    if (req.method == "POST" && req.target == "/invoke") {
      res.content_type = "application/json";
      zunda::Result<zunda::json::Value> body = zunda::json::parse(req.body);
      const zunda::json::Value* cmd = body && body->is_object() ? body->object().find("cmd") : nullptr;
      if (cmd == nullptr || !cmd->is_string()) {
        res.status = 400;
        res.body = R"({"ok":false,"error":"petición inválida"})";
        return res;
      }
      const zunda::json::Value* args_value = body->object().find("args");
      const std::string args = args_value != nullptr ? zunda::json::write(*args_value) : "{}";
      const std::string name = cmd->string();
      // Shared with the worker, which may still be letting go of it as this answers.
      auto reply = std::make_shared<std::promise<std::string>>();
      std::future<std::string> answered = reply->get_future();
      zunda::answer_in_turn(
          commands,
          [&state, &sync, &ctx, name, args] {
            zunda::AppHandle app{state, sync, ctx};
            return zunda::dispatch_command(app, name, args);
          },
          [reply](std::string envelope) { reply->set_value(std::move(envelope)); });
      res.body = answered.get();
      return res;
    }
    if (req.method != "GET" && req.method != "HEAD") {
      res.status = 405;
      return res;
    }
    zunda::AssetAnswer a = zunda::answer_asset_request(*ctx.assets, origin + req.target, origin);
    res.status = a.status;
    res.content_type = a.content_type;
    res.body = std::move(a.body);
    res.headers = std::move(a.headers);
    return res;
  };
  std::cout << "zunda-test-host en " << origin << "/" << std::endl;
  auto served = zunda::platform::serve_http_on_loopback(static_cast<std::uint16_t>(port), handler);
  std::cerr << served.error() << "\n";
  return 1;
}
