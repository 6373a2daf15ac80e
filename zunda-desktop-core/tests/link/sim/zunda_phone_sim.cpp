// A stand-in phone for the window tests: pairs with the desktop from the QR
// payload text, sends one record and closes the session with CLOSE. It only
// talks to a loopback address, whatever the payload names.
//
//   zunda-phone-sim PAYLOAD PAYLOAD_TYPE RECORD_JSON
//
// Prints {"deviceId":…,"transferId":…,"duplicate":…} and exits 0, or prints the
// error text to standard error and exits 1.
#include <cstdio>
#include <string>
#include <string_view>

#include "json/json.h"
#include "phone_flows.h"
#include "base/random.h"

namespace {

using namespace zunda;

bool loopback(std::string_view host) { return host == "localhost" || host.starts_with("127."); }

std::string random_transfer_id() {
  std::uint8_t bytes[8];
  random_bytes(bytes);
  std::string id = "sim-";
  for (std::uint8_t b : bytes) {
    id += "0123456789abcdef"[b >> 4];
    id += "0123456789abcdef"[b & 15];
  }
  return id;
}

Result<std::string> run(std::string_view payload, std::string_view payload_type, std::string_view record) {
  auto qr = testing::read_pairing_qr(payload);
  if (!qr) return std::move(qr).take_error();
  if (!loopback(qr->host)) return fail("solo se conecta a una dirección de bucle local, no a " + qr->host);
  if (auto parsed = json::parse(record); !parsed) return fail("registro ilegible: " + parsed.error());

  auto paired = testing::pair_phone(payload);
  if (!paired) return std::move(paired).take_error();
  const std::string transfer_id = random_transfer_id();
  auto ack = testing::request(*paired->session.link, "DATA",
                              testing::envelope_json(transfer_id, payload_type, record, paired->phone.device_id));
  if (!ack) return std::move(ack).take_error();
  if (ack->type != "ACK") return fail("el escritorio respondió " + ack->type + ": " + json::write(ack->payload));
  if (auto closed = paired->session.link->send("CLOSE", "{}"); !closed) return std::move(closed).take_error();

  json::Writer w;
  w.begin_object();
  w.key("deviceId").string(paired->phone.device_id);
  w.key("transferId").string(transfer_id);
  const json::Value* duplicate = ack->payload.is_object() ? ack->payload.object().find("duplicate") : nullptr;
  w.key("duplicate").boolean(duplicate && duplicate->as_bool().value_or(false));
  w.end_object();
  return w.take();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("uso: zunda-phone-sim PAYLOAD PAYLOAD_TYPE RECORD_JSON\n", stderr);
    return 2;
  }
  auto out = run(argv[1], argv[2], argv[3]);
  if (!out) {
    std::fprintf(stderr, "%s\n", out.error().c_str());
    return 1;
  }
  std::printf("%s\n", out->c_str());
  return 0;
}
