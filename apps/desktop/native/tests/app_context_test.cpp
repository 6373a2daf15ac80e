// The compiled-in context: identity, window "main", build settings and the
// default window icon.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app_context.h"
#include "app/platform.h"
#include "app/window_icon.h"

namespace {

using zunda::AppContext;
using zunda::RgbaImage;

// Built on first use and then shared by the tests that call it; it is const, so no test can change
// what another sees.
const AppContext& context() {
  static const AppContext c = zunda::generate_app_context(zunda::AssetProvider());
  return c;
}

TEST(AppContext, IdentityAndPackage) {
  const AppContext& c = context();
  EXPECT_EQ(c.identity.product_name, "ZADAZ Ovoderuziv");
  EXPECT_EQ(c.identity.version.text(), "0.1.2");
  EXPECT_EQ(c.identity.identifier, "com.revideduvaravaredirere.zunda.desktop");
  EXPECT_EQ(c.package.product_name, "ZADAZ Ovoderuziv");
  EXPECT_EQ(c.package.package_name, "zunda-desktop");
  EXPECT_EQ(c.package.authors, "");
  EXPECT_EQ(c.package.description, "");
  EXPECT_EQ(c.package.version.major, 0);
  EXPECT_EQ(c.package.version.minor, 1);
  EXPECT_EQ(c.package.version.patch, 2);
  EXPECT_EQ(c.dev_url, "http://localhost:1420/");
  EXPECT_EQ(c.frontend_dist, "../dist");
  const std::vector<std::string> icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                          "icons/icon.ico"};
  EXPECT_EQ(c.icon_files, icons);
  EXPECT_FALSE(c.security.csp);
  EXPECT_FALSE(c.security.dev_csp);
  EXPECT_FALSE(c.security.global_script_object);
  // An exact count, so adding or removing a grant means changing this number too.
  EXPECT_EQ(c.permissions.grants.size(), 92u);
  ASSERT_TRUE(c.assets);
  EXPECT_TRUE(c.assets->get("/index.html"));
}

TEST(AppContext, VersionText) {
  // These two are checked while compiling, so parse_semver has to stay constexpr, and a wrong
  // result stops the build instead of failing a test.
  static_assert(zunda::parse_semver("0.1.2").minor == 1);
  static_assert(zunda::parse_semver("10.20.30").patch == 30);
  EXPECT_EQ(zunda::parse_semver("10.0.7").text(), "10.0.7");
}

TEST(AppContext, MainWindow) {
  ASSERT_EQ(context().windows.size(), 1u);
  const zunda::WindowSettings* w = zunda::find_window(context(), "main");
  // Ends the test here if the window is not found, because the lines below dereference w.
  ASSERT_TRUE(w);
  EXPECT_FALSE(zunda::find_window(context(), "other"));
  EXPECT_EQ(w->title, "ZADAZ Ovoderuziv");
  EXPECT_EQ(w->url, "index.html");
  EXPECT_EQ(w->width, 1280);
  EXPECT_EQ(w->height, 800);
  EXPECT_EQ(w->min_width, 960);
  EXPECT_EQ(w->min_height, 640);
  EXPECT_FALSE(w->max_width);
  EXPECT_FALSE(w->max_height);
  EXPECT_FALSE(w->x);
  EXPECT_FALSE(w->y);
  // Flags joined in one expectation fail together, without telling which of them is wrong.
  EXPECT_TRUE(w->create && w->center && w->visible && w->focus && w->focusable);
  EXPECT_TRUE(w->resizable && w->maximizable && w->minimizable && w->closable && w->decorations);
  EXPECT_FALSE(w->fullscreen || w->maximized || w->always_on_top || w->always_on_bottom);
  EXPECT_FALSE(w->skip_taskbar || w->transparent || w->content_protected);
  EXPECT_FALSE(w->zoom_hotkeys_enabled);
  EXPECT_FALSE(w->incognito);
  EXPECT_FALSE(w->data_directory);
  EXPECT_FALSE(w->user_agent);
  EXPECT_FALSE(w->use_https_scheme);
  EXPECT_TRUE(w->drag_drop_enabled);
}

TEST(AppContext, DefaultWindowIcon) {
  const auto& icon = context().default_window_icon;
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 128);
  EXPECT_EQ(icon->height, 128);
  // Has to be an ASSERT: the next checks index into pixels and would read past the end of a
  // shorter buffer.
  ASSERT_EQ(icon->pixels.size(), 128u * 128u * 4u);
  // The icon's rounded corners are transparent, its middle is not.
  EXPECT_EQ(icon->pixels[3], 0);
  // The alpha of row 64, column 64: (64 * 128 + 64) * 4 + 3 = 33027.
  EXPECT_EQ(icon->pixels[(64 * 128 + 64) * 4 + 3], 255);

  struct Case {
    int reported, size;
  };
  // 0 and -4 take the fallback of 32, while 48 is used as it stands; each result is then also
  // decoded, which shows that the embedded icon can be had at sizes other than its own 128.
  for (const Case c : {Case{0, 32}, Case{-4, 32}, Case{48, 48}}) {
    EXPECT_EQ(zunda::window_icon_size(c.reported), c.size) << c.reported;
    const auto scaled = zunda::load_default_window_icon(c.reported);
    ASSERT_TRUE(scaled) << c.reported;
    EXPECT_EQ(scaled->width, c.size);
    EXPECT_EQ(scaled->height, c.size);
    // The cast makes the product a std::size_t, the type size() returns; for 48 it is 48 * 48 * 4
    // = 9216.
    EXPECT_EQ(scaled->pixels.size(), std::size_t(c.size) * c.size * 4);
  }
}

TEST(AppContext, IconWithoutAlphaIsOpaque) {
  // Two pixels with their alphas at index 3 and 7, both 0: only those two bytes become 255 and the
  // colours stay.
  RgbaImage none{2, 1, {10, 20, 30, 0, 40, 50, 60, 0}};
  zunda::take_missing_alpha(none);
  EXPECT_EQ(none.pixels, (std::vector<std::uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));

  // One alpha of 7 is enough to count as transparency, so the first pixel keeps its 0 as well.
  RgbaImage some{2, 1, {10, 20, 30, 0, 40, 50, 60, 7}};
  zunda::take_missing_alpha(some);
  EXPECT_EQ(some.pixels, (std::vector<std::uint8_t>{10, 20, 30, 0, 40, 50, 60, 7}));
}

TEST(AppContext, PngDecoding) {
  // ZUNDA_ICONS_DIR must be defined by the build. Binary mode matters because a PNG signature
  // itself contains line-end bytes, which a text-mode read may alter.
  std::ifstream in(std::filesystem::path(ZUNDA_ICONS_DIR) / "32x32.png", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  const std::string png = s.str();
  const auto image = zunda::platform::decode_png_rgba(png, 32);
  // Also catches an icon file that could not be opened, since png is then empty and does not
  // decode.
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->width, 32);
  EXPECT_EQ(image->pixels.size(), 32u * 32u * 4u);

  // Bad input must come back as an error, not as a partial image: half a file, plain text and no
  // bytes at all.
  EXPECT_FALSE(zunda::platform::decode_png_rgba(png.substr(0, png.size() / 2), 32));
  EXPECT_FALSE(zunda::platform::decode_png_rgba("no es un PNG", 32));
  EXPECT_FALSE(zunda::platform::decode_png_rgba("", 32));
  // The same bytes decoded at 32 above, so the size of 0 alone causes this refusal.
  EXPECT_FALSE(zunda::platform::decode_png_rgba(png, 0));
}

}  // namespace
