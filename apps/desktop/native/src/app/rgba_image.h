// An image as the window takes it: 8-bit red, green, blue and alpha per pixel.
#pragma once

#include <cstdint>
#include <vector>

namespace zunda {

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // 8-bit RGBA, row by row, no padding
};

}  // namespace zunda
