// How a window laid out at 96 pixels per inch is drawn at another DPI: lengths, font heights and
// pictures. Platform-free, so that the rules are checked natively.
#pragma once

#include <cstdint>
#include <vector>

namespace forms {

// The DPI the layout tables are written for.
inline constexpr int kDesignDpi = 96;

// value * numerator / denominator, rounded to the nearest whole number with halves away from
// zero, as the system's MulDiv rounds.
int MulDivRound(int value, int numerator, int denominator);

// A position or size of a layout table at `dpi`. At 96 it is the value itself.
int ScaleToDpi(int value, int dpi);

// A font height of a layout table (negative: character height in pixels at 96 DPI) at `dpi`.
// A font keeps its point size: the design height names a whole number of points (11 pixels are
// 8 points, 27 are 20), which is what every DPI draws; at 96 the design height comes back.
int FontHeightAtDpi(int designHeight, int dpi);

// A picture as rows of 32-bit pixels, top row first, each 0x00RRGGBB.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // width * height
};

// The picture resampled to width x height with bilinear filtering (pixel centres on pixel
// centres, edges held): smooth at any scale, exact at its own size, and an area of one colour
// stays exactly that colour.
Pixels ScaleSmooth(const Pixels& source, int width, int height);

}  // namespace forms
