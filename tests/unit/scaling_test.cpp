#include "core/scaling.h"

#include <gtest/gtest.h>

namespace forms {
namespace {

struct LengthCase {
  int value, dpi, scaled;
};

class ScaleToDpiTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ScaleToDpiTest, RoundsAsMulDivDoes) {
  const LengthCase& c = GetParam();
  EXPECT_EQ(ScaleToDpi(c.value, c.dpi), c.scaled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleToDpiTest,
    ::testing::Values(
        // The menu's client area at the four scales players use: 100, 125, 150 and 200 %.
        LengthCase{603, 96, 603}, LengthCase{603, 120, 754}, LengthCase{603, 144, 905},
        LengthCase{603, 192, 1206}, LengthCase{479, 144, 719}, LengthCase{479, 120, 599},
        // Halves round away from zero, below zero as well.
        LengthCase{1, 144, 2}, LengthCase{-1, 144, -2}, LengthCase{-5, 144, -8},
        LengthCase{57, 120, 71}, LengthCase{0, 192, 0}, LengthCase{129, 72, 97}));

struct FontCase {
  int designHeight, dpi, height;
};

class FontHeightTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontHeightTest, KeepsThePointSize) {
  const FontCase& c = GetParam();
  EXPECT_EQ(FontHeightAtDpi(c.designHeight, c.dpi), c.height);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontHeightTest,
                         ::testing::Values(
                             // The dialogs' 8 points.
                             FontCase{-11, 96, -11}, FontCase{-11, 120, -13},
                             FontCase{-11, 144, -16}, FontCase{-11, 192, -21},
                             // The menu items' 20 points.
                             FontCase{-27, 96, -27}, FontCase{-27, 120, -33},
                             FontCase{-27, 144, -40}, FontCase{-27, 192, -53},
                             // A cell height (positive) keeps its sign; at 96 any height comes back
                             // as it is, even one that is no whole number of points.
                             FontCase{11, 144, 16}, FontCase{-14, 96, -14}));

Pixels Make(int width, int height, std::vector<std::uint32_t> rgb) {
  return Pixels{width, height, std::move(rgb)};
}

TEST(ScaleSmoothTest, AtItsOwnSizeThePictureIsUnchanged) {
  const Pixels p = Make(3, 2, {0x102030, 0xFFFFFF, 0x000000, 0xABCDEF, 0x7F7F7F, 0x010203});
  const Pixels same = ScaleSmooth(p, 3, 2);
  EXPECT_EQ(same.width, 3);
  EXPECT_EQ(same.height, 2);
  EXPECT_EQ(same.rgb, p.rgb);
}

// Two pixels, black and white, four times as wide: the step becomes a ramp, each channel alone,
// and the end pixels keep their colour.
TEST(ScaleSmoothTest, AStepBecomesARampInEachChannel) {
  for (int shift : {0, 8, 16}) {
    SCOPED_TRACE("channel at bit " + std::to_string(shift));
    const std::uint32_t white = 0xFFu << shift;
    const Pixels wide = ScaleSmooth(Make(2, 1, {0, white}), 4, 1);
    ASSERT_EQ(wide.rgb.size(), 4u);
    EXPECT_EQ(wide.rgb, (std::vector<std::uint32_t>{0, 64u << shift, 191u << shift, white}));
    const Pixels tall = ScaleSmooth(Make(1, 2, {0, white}), 1, 4);
    EXPECT_EQ(tall.rgb, wide.rgb);
  }
}

// A glyph: a key-coloured frame around a picture. Scaled by 1.25, 1.5 and 2, the corners keep
// the key colour exactly, so a colour made transparent before scaling stays so after it.
TEST(ScaleSmoothTest, AreasOfOneColourKeepItExactly) {
  constexpr std::uint32_t kKey = 0xF0F0F0;
  Pixels glyph = Make(48, 48, std::vector<std::uint32_t>(48 * 48, kKey));
  for (int y = 4; y < 44; ++y) {
    for (int x = 4; x < 44; ++x) glyph.rgb[static_cast<size_t>(y) * 48 + x] = 0x123456u * (x + y);
  }
  for (int size : {60, 72, 96}) {
    SCOPED_TRACE(size);
    const Pixels big = ScaleSmooth(glyph, size, size);
    ASSERT_EQ(big.rgb.size(), static_cast<size_t>(size) * size);
    for (int y : {0, 1, size - 2, size - 1}) {
      for (int x : {0, 1, size - 2, size - 1}) {
        EXPECT_EQ(big.rgb[static_cast<size_t>(y) * size + x], kKey) << x << "," << y;
      }
    }
  }
}

TEST(ScaleSmoothTest, ShrinksAndRefusesEmptyPictures) {
  const Pixels small = ScaleSmooth(Make(4, 1, {0, 0, 0xFFFFFF, 0xFFFFFF}), 2, 1);
  EXPECT_EQ(small.rgb, (std::vector<std::uint32_t>{0x000000, 0xFFFFFF}));
  EXPECT_TRUE(ScaleSmooth(Pixels{}, 4, 4).rgb.empty());
  EXPECT_TRUE(ScaleSmooth(Make(1, 1, {0}), 0, 4).rgb.empty());
  EXPECT_TRUE(ScaleSmooth(Make(2, 2, {0}), 4, 4).rgb.empty()) << "fewer pixels than its size";
}

}  // namespace
}  // namespace forms
