// The default window icon: the program's own 128 by 128 icon, compiled in and
// decoded once when the context is built.
#pragma once

#include <optional>

#include "app/rgba_image.h"

namespace zunda {

// Linux reports no standard icon size (window managers scale what they are given),
// so the icon is taken at the size of its file.
inline constexpr int kWindowIconSize = 128;

// The size to load an icon at: a reported size of 0 or below becomes 32.
int window_icon_size(int reported);

// An image whose pixels all have alpha 0 carries no transparency of its own; with
// no mask to take it from, it is shown opaque.
void take_missing_alpha(RgbaImage& image);

// The compiled-in icon at the given reported size; none when it cannot be decoded.
std::optional<RgbaImage> load_default_window_icon(int reported_size = kWindowIconSize);

}  // namespace zunda
