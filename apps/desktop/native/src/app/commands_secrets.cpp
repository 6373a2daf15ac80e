// Sealing commands: the page keeps its collection keys sealed for the current
// user, through the same per-user protection as the phones' resume keys. The
// texts they answer never carry any part of the secret.
#include <sodium.h>

#include "app/commands.h"
#include "base/base64.h"
#include "app/startup.h"
#include "platform/sealing.h"

namespace zunda::commands {
namespace {

// The folder whose user the secret is sealed for: the application's data folder.
Result<std::filesystem::path> data_folder(const AppHandle& app) {
  auto path = database_path(app.context);
  if (!path) return fail("no se conoce la carpeta de datos de la aplicación");
  return path->parent_path();
}

}  // namespace

Result<std::string> seal_secret(std::string_view plain_b64, AppHandle& app) {
  // The decoder's own texts would quote the secret's symbols.
  auto plain = decode_b64(plain_b64);
  if (!plain) return fail("el secreto no es Base64 válido");
  auto folder = data_folder(app);
  if (!folder) {
    sodium_memzero(plain->data(), plain->size());
    return std::move(folder).take_error();
  }
  Result<std::vector<std::uint8_t>> sealed = platform::seal_for_user(
      *folder, std::span(reinterpret_cast<const std::uint8_t*>(plain->data()), plain->size()));
  sodium_memzero(plain->data(), plain->size());
  if (!sealed) return fail("no se pudo sellar el secreto: " + sealed.error());
  return encode_b64(sealed->data(), sealed->size());
}

Result<std::string> open_secret(std::string_view sealed_b64, AppHandle& app) {
  auto sealed = decode_b64(sealed_b64);
  if (!sealed) return fail("el secreto sellado no es válido");
  auto folder = data_folder(app);
  if (!folder) return std::move(folder).take_error();
  Result<std::vector<std::uint8_t>> plain = platform::unseal_for_user(
      *folder, std::span(reinterpret_cast<const std::uint8_t*>(sealed->data()), sealed->size()));
  if (!plain) return std::move(plain).take_error();
  std::string text = encode_b64(plain->data(), plain->size());
  sodium_memzero(plain->data(), plain->size());
  return text;
}

}  // namespace zunda::commands
