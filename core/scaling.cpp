/*
 * Scales lengths, font heights and pictures in integer arithmetic. Lengths and fonts go through
 * MulDivRound. For a picture, Taps first works out which two source columns, and which two source
 * rows, each target pixel blends, and ScaleSmooth then combines them, dividing just once per
 * colour channel so that rounding errors do not add up.
 */
#include "core/scaling.h"

#include <algorithm>
#include <cstdlib>

namespace forms {

int MulDivRound(int value, int numerator, int denominator) {
  if (denominator == 0) return -1;  // as MulDiv answers
  long long product = static_cast<long long>(value) * numerator;
  if (denominator < 0) {
    product = -product;
    denominator = -denominator;
  }
  // Division truncates towards zero, so the half is added on the side of the sign: -1 * 1 / 2
  // becomes (-1 - 1) / 2 = -1.
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

int ScaleToDpi(int value, int dpi) { return MulDivRound(value, dpi, kDesignDpi); }

int FontHeightAtDpi(int designHeight, int dpi) {
  // The way through points would change some heights even at 96: 10 pixels make 8 points, which
  // make 11 pixels.
  if (dpi == kDesignDpi) return designHeight;
  const int points = MulDivRound(std::abs(designHeight), 72, kDesignDpi);
  // Height 11 is 8 points, so 13 pixels at 120 DPI; scaled directly it would be 14.
  const int pixels = MulDivRound(points, dpi, 72);
  return designHeight < 0 ? -pixels : pixels;
}

namespace {

// Where each target column (or row) takes its colour from: the two source pixels around the
// target pixel's centre and the weight of the second, out of `scale`.
struct Tap {
  int first, second;
  long long weight;
};

std::vector<Tap> Taps(int sourceSize, int targetSize, long long& scale) {
  // The centre of target pixel i lies at (i + 1/2) * source / target - 1/2 source pixels:
  // in units of 1 / (2 * target), (2i + 1) * source - target.
  scale = 2LL * targetSize;
  std::vector<Tap> taps(static_cast<size_t>(targetSize));
  for (int i = 0; i < targetSize; ++i) {
    long long at = (2LL * i + 1) * sourceSize - targetSize;
    // Enlarging 2 pixels to 4 gives scale 8 and positions -2, 2, 6, 10. The first is held at the
    // edge, the next two give the second pixel 2/8 and 6/8, and the last rests on the final pixel
    // with weight 0.
    at = std::max(at, 0LL);
    const int first = static_cast<int>(std::min<long long>(at / scale, sourceSize - 1));
    const int second = std::min(first + 1, sourceSize - 1);
    const long long weight = first == sourceSize - 1 ? 0 : at % scale;
    taps[static_cast<size_t>(i)] = {first, second, weight};
  }
  return taps;
}

}  // namespace

Pixels ScaleSmooth(const Pixels& source, int width, int height) {
  Pixels target;
  // The signs are tested before the cast, which would make a negative size huge. A refused request
  // returns an empty 0 x 0 picture.
  if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0 ||
      source.rgb.size() < static_cast<size_t>(source.width) * source.height) {
    return target;
  }
  target.width = width;
  target.height = height;
  target.rgb.resize(static_cast<size_t>(width) * height);
  long long scaleX = 0, scaleY = 0;
  const std::vector<Tap> columns = Taps(source.width, width, scaleX);
  const std::vector<Tap> rows = Taps(source.height, height, scaleY);
  const long long total = scaleX * scaleY;
  auto at = [&source](int x, int y) {
    return source.rgb[static_cast<size_t>(y) * source.width + x];
  };
  for (int y = 0; y < height; ++y) {
    const Tap& row = rows[static_cast<size_t>(y)];
    const long long wy1 = row.weight, wy0 = scaleY - row.weight;
    for (int x = 0; x < width; ++x) {
      const Tap& col = columns[static_cast<size_t>(x)];
      const long long wx1 = col.weight, wx0 = scaleX - col.weight;
      const std::uint32_t p00 = at(col.first, row.first), p10 = at(col.second, row.first);
      const std::uint32_t p01 = at(col.first, row.second), p11 = at(col.second, row.second);
      std::uint32_t out = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        auto c = [shift](std::uint32_t p) { return static_cast<long long>((p >> shift) & 0xFF); };
        const long long sum =
            c(p00) * wx0 * wy0 + c(p10) * wx1 * wy0 + c(p01) * wx0 * wy1 + c(p11) * wx1 * wy1;
        // The four weights add up to total, so a channel cannot exceed 255 and spill into its
        // neighbour.
        out |= static_cast<std::uint32_t>((sum + total / 2) / total) << shift;
      }
      target.rgb[static_cast<size_t>(y) * width + x] = out;
    }
  }
  return target;
}

}  // namespace forms
