// The shell's page scripts as the build embeds them, filled and run in a real
// JavaScript context: the command bridge's checks, and values that try to end
// their string.
#include "page_scripts.h"

#include <gtest/gtest.h>

#include <string>

#include "js_text.h"
#include "platform/glib_owners.h"

namespace zunda::platform {
namespace {

// A top window (or a frame) at the given origin, with WebKit's message handler
// keeping the last message posted to it.
constexpr const char* kPage = R"(
var window = globalThis;
window.top = inFrame ? {} : window;
var location = { origin: pageOrigin };
var sent = null;
window.webkit = { messageHandlers: { zunda: { postMessage: (m) => { sent = m; return Promise.resolve('{}'); } } } };
)";

struct Page {
  ObjectPtr<JSCContext> js{jsc_context_new()};

  Page(const std::string& origin, bool in_frame) {
    ObjectPtr<JSCValue> o(jsc_value_new_string(js.get(), origin.c_str()));
    jsc_context_set_value(js.get(), "pageOrigin", o.get());
    ObjectPtr<JSCValue> f(jsc_value_new_boolean(js.get(), in_frame));
    jsc_context_set_value(js.get(), "inFrame", f.get());
    run(kPage);
  }
  ObjectPtr<JSCValue> run(const std::string& code) {
    ObjectPtr<JSCValue> v(jsc_context_evaluate(js.get(), code.c_str(), static_cast<gssize>(code.size())));
    if (JSCException* e = jsc_context_get_exception(js.get())) {
      ADD_FAILURE() << jsc_exception_report(e) << "\n" << code;
      jsc_context_clear_exception(js.get());
    }
    return v;
  }
  std::string text(const std::string& code) {
    ObjectPtr<JSCValue> v = run("({ v: " + code + " })");
    return property_string(v.get(), "v");
  }
};

TEST(PageScripts, TheBridgeServesThePagesTopWindowOnlyWithTheKey) {
  const std::string key = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
  // Each value tries to end its string; a mark in a value is text, never filled.
  const std::string origins[] = {
      "zunda://localhost",
      "zunda://x\" && (globalThis.escaped = 1) && \"",
      "zunda://x\\\" && (globalThis.escaped = 1) && \"",
      "zunda://x\n globalThis.escaped = 1;\u2028INVOKE_KEY'`${1}`",
  };
  for (const std::string& origin : origins) {
    auto script = page_script("bridge.js", {{"PAGE_ORIGIN", origin}, {"INVOKE_KEY", key}});
    ASSERT_TRUE(script) << script.error();
    for (bool in_frame : {false, true}) {
      for (const std::string& at : {origin, std::string("http://127.0.0.1:1420")}) {
        Page page(at, in_frame);
        page.run(*script);
        const bool served = !in_frame && at == origin;
        EXPECT_EQ(page.text("typeof __zundaInvoke"), served ? "function" : "undefined") << origin << " at " << at;
        EXPECT_EQ(page.text("typeof escaped"), "undefined") << origin;
        if (!served) continue;
        page.run("__zundaInvoke('app_version', { a: 1 }); __zundaInvoke = null; delete window.__zundaInvoke;");
        EXPECT_EQ(page.text("sent.key"), key) << origin;
        EXPECT_EQ(page.text("sent.cmd"), "app_version");
        EXPECT_EQ(page.text("sent.args"), R"({"a":1})");
        page.run("__zundaInvoke(5)");
        EXPECT_EQ(page.text("sent.cmd + ' ' + sent.args"), "5 {}");
      }
    }
  }
}

TEST(PageScripts, ItsMarksAreEachFilledOnce) {
  EXPECT_FALSE(page_script("none.js", {}));
  EXPECT_FALSE(page_script("bridge.js", {{"NO_SUCH_MARK", "x"}}));
  EXPECT_FALSE(page_script("bridge.js", {{"PAGE_ORIGIN", "x"}, {"PAGE_ORIGIN", "y"}}));
  // A mark written twice in the script would take one value in two places.
  EXPECT_FALSE(page_script("bridge.js", {{"window", "x"}}));
}

}  // namespace
}  // namespace zunda::platform
