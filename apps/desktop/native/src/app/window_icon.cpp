/*
 * Decodes the embedded PNG at the size asked for and gives it full alpha if it has none; a missing
 * entry or a failed decode yields no icon.
 */
#include "app/window_icon.h"


#include "app/assets.h"
#include "app/platform.h"

namespace zunda {

extern const AssetTable kWindowIconAssets;  // generated from icons/128x128.png

int window_icon_size(int reported) { return reported > 0 ? reported : 32; }

void take_missing_alpha(RgbaImage& image) {
  auto& px = image.pixels;
  // Index 3 is the first pixel's alpha and each step of 4 the next one's; a single nonzero alpha
  // leaves the image untouched.
  for (std::size_t i = 3; i < px.size(); i += 4)
    if (px[i] != 0) return;
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
}

std::optional<RgbaImage> load_default_window_icon(int reported_size) {
  const std::optional<std::string> png = AssetProvider(kWindowIconAssets).get("/128x128.png");
  if (!png) return std::nullopt;
  Result<RgbaImage> image = platform::decode_png_rgba(*png, window_icon_size(reported_size));
  if (!image) return std::nullopt;
  take_missing_alpha(*image);
  return std::move(*image);
}

}  // namespace zunda
