// seal_secret and open_secret through the dispatcher, for a temporary user:
// the sealed text opens to the same bytes, the key file lives apart from the
// data folder, and no answer quotes the secret.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app_state.h"
#include "app/dispatch.h"
#include "app/startup.h"
#include "temp_home.h"
#include "test_context.h"

namespace zunda {
namespace {

namespace fs = std::filesystem;

const std::string kKey = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";  // 32 bytes

class SecretCommands : public ::testing::Test {
 protected:
  // The answer as JSON text, or "error: " and the text.
  std::string call(std::string_view command, const std::string& args) {
    // The handle is made anew for each call around the fixture's state and sync, so calls within
    // one test share them. A successful answer here is a JSON string and starts with a quote,
    // which tells it from the "error: " text.
    AppHandle app{state, sync, testing::test_context()};
    auto r = dispatch_command(app, command, args);
    return r ? *r : "error: " + r.error();
  }
  // Declared first, so the temporary home exists before state and sync are built and outlives
  // them.
  testing::TempHome home;
  AppState state;
  SyncState sync;
};

TEST_F(SecretCommands, ASealedSecretOpensToTheSameBytes) {
  const std::string sealed = call("seal_secret", R"({"plainB64":")" + kKey + R"("})");
  ASSERT_EQ(sealed.front(), '"') << sealed;
  EXPECT_EQ(sealed.find(kKey), std::string::npos);
  // 32 bytes of key and 40 of nonce and tag make 72, which is 96 characters of Base64 without
  // padding; the 2 are the JSON quotes, 98 in all.
  EXPECT_EQ(sealed.size(), 2 + (32 + 40 + 2) / 3 * 4);  // nonce, key and tag in Base64
  // sealed still carries its JSON quotes, so it is put into the arguments as it is.
  EXPECT_EQ(call("open_secret", R"({"sealedB64":)" + sealed + "}"), '"' + kKey + '"');
  EXPECT_EQ(call("seal_secret", R"({"plainB64":""})").front(), '"');  // an empty secret seals too

  // Both folders share their last name but have different parents; the key must be under the
  // home's "data" and not beside the database.
  const fs::path data = database_path(testing::test_context())->parent_path();
  const fs::path key_file = home.root() / "data" / data.filename() / "zunda-sellado.key";
  EXPECT_TRUE(fs::exists(key_file));
  EXPECT_FALSE(fs::exists(data / "zunda-sellado.key"));
}

TEST_F(SecretCommands, FailuresAreSpanishAndQuoteNoSecret) {
  const std::string other = call("seal_secret", R"({"plainB64":")" + kKey + R"("})");
  ASSERT_EQ(other.front(), '"');
  // Without the quotes, one character is swapped for another Base64 letter. The text stays well
  // formed, so the refusal has to come from opening it and not from decoding; the choice between
  // 'A' and 'B' makes sure it really changes.
  std::string tampered = other.substr(1, other.size() - 2);
  tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
  struct Case {
    const char* command;
    std::string args;
    std::string answer;
  };
  // "-" is outside the standard Base64 alphabet and "AAE" lacks its padding, so both are refused.
  // "AAAA" decodes, but to 3 bytes, too few to hold a nonce and a tag. Malformed, altered and
  // short sealed texts share one answer.
  const Case cases[] = {
      {"seal_secret", R"({"plainB64":"AAECAw-FBg=="})", "error: el secreto no es Base64 válido"},
      {"seal_secret", R"({"plainB64":"AAE"})", "error: el secreto no es Base64 válido"},
      {"open_secret", R"({"sealedB64":"no es base64"})", "error: el secreto sellado no es válido"},
      {"open_secret", R"({"sealedB64":")" + tampered + R"("})", "error: el secreto sellado no es válido"},
      {"open_secret", R"({"sealedB64":"AAAA"})", "error: el secreto sellado no es válido"},
      {"seal_secret", "{}",
       "error: invalid args `plainB64` for command `seal_secret`: command seal_secret missing required key plainB64"},
      {"open_secret", R"({"sealedB64":7})",
       "error: invalid args `sealedB64` for command `open_secret`: invalid type: integer `7`, expected a string"},
  };
  for (const Case& c : cases) EXPECT_EQ(call(c.command, c.args), c.answer) << c.command << " " << c.args;
}

TEST_F(SecretCommands, WithoutTheUsersKeyASealedSecretDoesNotOpen) {
  // Sealing comes first because it leaves the key file that is then removed. Opening must report
  // the missing key, an answer distinct from the one for a damaged text.
  const std::string sealed = call("seal_secret", R"({"plainB64":")" + kKey + R"("})");
  const fs::path data = database_path(testing::test_context())->parent_path();
  fs::remove(home.root() / "data" / data.filename() / "zunda-sellado.key");
  EXPECT_EQ(call("open_secret", R"({"sealedB64":)" + sealed + "}"), "error: no hay clave de sellado");
}

}  // namespace
}  // namespace zunda
