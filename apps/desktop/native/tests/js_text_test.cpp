// The texts the shell reads out of the page's messages, from a real JavaScript
// context: whole past a NUL, and past a surrogate standing alone.
#include "js_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/glib_owners.h"

namespace zunda::platform {
namespace {

TEST(PropertyString, ReadsTheWholeTextOfAStringProperty) {
  using namespace std::string_literals;
  ObjectPtr<JSCContext> context(jsc_context_new());
  struct Case { const char* value; std::string text; };
  const Case cases[] = {
      {"'app_version'", "app_version"},
      {"'app_version\\u0000zzz'", "app_version\0zzz"s},
      {"'list_received\\ud800junk'", "list_received\xEF\xBF\xBDjunk"},
      {"'app_version\\udfff'", "app_version\xEF\xBF\xBD"},
      {"'\\udc00\\ud800x'", "\xEF\xBF\xBD\xEF\xBF\xBDx"},
      {"'a\\ud83d\\ude00 \\u00f1'", "a\xF0\x9F\x98\x80 \xC3\xB1"},
      // The arguments come as JSON text, where a lone surrogate is an escape and stays one.
      {"JSON.stringify({ limit: 5, x: '\\ud800' })", R"({"limit":5,"x":"\ud800"})"},
      {"''", ""},
      {"5", ""},
      {"null", ""},
      {"undefined", ""},
  };
  for (const auto& c : cases) {
    const std::string code = std::string("({ cmd: ") + c.value + " })";
    ObjectPtr<JSCValue> message(jsc_context_evaluate(context.get(), code.c_str(), -1));
    ASSERT_TRUE(message && jsc_value_is_object(message.get())) << code;
    EXPECT_EQ(property_string(message.get(), "cmd"), c.text) << code;
    EXPECT_EQ(property_string(message.get(), "other"), "") << code;
  }
}

}  // namespace
}  // namespace zunda::platform
