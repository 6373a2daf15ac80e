// A stand-in phone for the window and browser tests: pairs with the desktop
// from the QR payload text, or comes back to its reconnect server with what it
// kept from pairing, sends one record and closes the session with CLOSE. It
// only talks to a loopback address, whatever the payload names.
//
//   zunda-phone-sim PAYLOAD PAYLOAD_TYPE RECORD_JSON [KEPT]
//   zunda-phone-sim --resume KEPT PORT PAYLOAD_TYPE RECORD_JSON
//
// Pairing with KEPT writes there (mode 0600) what the phone keeps to come
// back: its device id and its resume key. --resume comes back on
// 127.0.0.1:PORT with them.
//
// Prints {"deviceId":…,"transferId":…,"duplicate":…} and exits 0, or prints the
// error text to standard error and exits 1.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "base/base64.h"
#include "base/random.h"
#include "json/json.h"
#include "phone_flows.h"
#include "platform/files.h"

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

Status keep(const std::string& path, const testing::PairedPhone& phone) {
  json::Writer w;
  w.begin_object();
  w.key("deviceId").string(phone.device_id);
  w.key("resumeKeyB64").string(encode_b64(phone.resume_key.data(), phone.resume_key.size()));
  w.end_object();
  if (auto made = platform::create_private_file(path); !made) return made;
  std::ofstream out(path, std::ios::trunc);
  out << w.take();
  out.close();
  if (!out) return fail("no se pudo escribir " + path);
  return ok_status();
}

Result<testing::PairedPhone> kept(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = json::parse(text.str());
  if (!parsed || !parsed->is_object()) return fail("ilegible: " + path);
  const json::Value* device = parsed->object().find("deviceId");
  const json::Value* key = parsed->object().find("resumeKeyB64");
  if (device == nullptr || !device->is_string() || key == nullptr || !key->is_string()) return fail("ilegible: " + path);
  auto bytes = decode_b64(key->string());
  if (!bytes || bytes->size() != ResumeKey::size()) return fail("clave ilegible: " + path);
  testing::PairedPhone phone;
  phone.device_id = device->string();
  phone.resume_key = ResumeKey(reinterpret_cast<const unsigned char*>(bytes->data()));
  return phone;
}

// Sends the record on an opened session, closes it and says what the desktop answered.
Result<std::string> send_record(testing::PhoneSession& session, const std::string& device_id,
                                std::string_view payload_type, std::string_view record) {
  const std::string transfer_id = random_transfer_id();
  auto ack = testing::request(*session.link, "DATA",
                              testing::envelope_json(transfer_id, payload_type, record, device_id));
  if (!ack) return std::move(ack).take_error();
  if (ack->type != "ACK") return fail("el escritorio respondió " + ack->type + ": " + json::write(ack->payload));
  if (auto closed = session.link->send("CLOSE", "{}"); !closed) return std::move(closed).take_error();

  json::Writer w;
  w.begin_object();
  w.key("deviceId").string(device_id);
  w.key("transferId").string(transfer_id);
  const json::Value* duplicate = ack->payload.is_object() ? ack->payload.object().find("duplicate") : nullptr;
  w.key("duplicate").boolean(duplicate && duplicate->as_bool().value_or(false));
  w.end_object();
  return w.take();
}

Result<std::string> pair(std::string_view payload, std::string_view payload_type, std::string_view record,
                         const char* keep_path) {
  auto qr = testing::read_pairing_qr(payload);
  if (!qr) return std::move(qr).take_error();
  if (!loopback(qr->host)) return fail("solo se conecta a una dirección de bucle local, no a " + qr->host);
  if (auto parsed = json::parse(record); !parsed) return fail("registro ilegible: " + parsed.error());

  auto paired = testing::pair_phone(payload);
  if (!paired) return std::move(paired).take_error();
  if (keep_path != nullptr) {
    if (auto written = keep(keep_path, paired->phone); !written) return std::move(written).take_error();
  }
  return send_record(paired->session, paired->phone.device_id, payload_type, record);
}

Result<std::string> resume(const std::string& keep_path, std::string_view port_text, std::string_view payload_type,
                           std::string_view record) {
  const long port = std::strtol(std::string(port_text).c_str(), nullptr, 10);
  if (port <= 0 || port > 65535) return fail("puerto inválido: " + std::string(port_text));
  if (auto parsed = json::parse(record); !parsed) return fail("registro ilegible: " + parsed.error());
  auto phone = kept(keep_path);
  if (!phone) return std::move(phone).take_error();
  auto resumed = testing::resume_phone("127.0.0.1", static_cast<std::uint16_t>(port), *phone);
  if (!resumed) return std::move(resumed).take_error();
  if (!resumed->session) return fail("el escritorio rechazó el regreso: " + resumed->reject_reason);
  return send_record(*resumed->session, phone->device_id, payload_type, record);
}

}  // namespace

int main(int argc, char** argv) {
  Result<std::string> out = fail("");
  if (argc == 6 && std::string_view(argv[1]) == "--resume") {
    out = resume(argv[2], argv[3], argv[4], argv[5]);
  } else if (argc == 4 || argc == 5) {
    out = pair(argv[1], argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
  } else {
    std::fputs(
        "uso: zunda-phone-sim PAYLOAD PAYLOAD_TYPE RECORD_JSON [GUARDADO]\n"
        "     zunda-phone-sim --resume GUARDADO PUERTO PAYLOAD_TYPE RECORD_JSON\n",
        stderr);
    return 2;
  }
  if (!out) {
    std::fprintf(stderr, "%s\n", out.error().c_str());
    return 1;
  }
  std::printf("%s\n", out->c_str());
  return 0;
}
