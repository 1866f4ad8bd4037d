#include "core/centering.h"

#include <gtest/gtest.h>

namespace bsm {
namespace {

struct CenterCase {
  int mainLeft, mainTop, mainWidth, mainHeight, dialogWidth, dialogHeight;
  int left, top;
};

class CenterOverMainFormTest : public ::testing::TestWithParam<CenterCase> {};

TEST_P(CenterOverMainFormTest, HalvesTruncateAndFramesAreNotCounted) {
  const CenterCase& c = GetParam();
  const Placement p =
      CenteredOver(c.mainLeft, c.mainTop, c.mainWidth, c.mainHeight, c.dialogWidth, c.dialogHeight);
  EXPECT_EQ(p.left, c.left);
  EXPECT_EQ(p.top, c.top);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CenterOverMainFormTest,
    ::testing::Values(
        // Destination dialog over the main window: 301 + 100 - 160, 239 + 50 - 79.
        CenterCase{100, 50, 603, 479, 320, 159, 241, 210},
        // Copy dialog (245x104) and CD drive dialog (164x113): odd sizes drop their remainder.
        CenterCase{100, 50, 603, 479, 245, 104, 279, 237},
        CenterCase{100, 50, 603, 479, 164, 113, 319, 233}, CenterCase{0, 0, 1, 1, 1, 1, 0, 0},
        CenterCase{0, 0, 3, 3, 1, 1, 1, 1},
        // A main window off the screen's left edge, and a dialog larger than it.
        CenterCase{-500, -20, 603, 479, 320, 159, -359, 140},
        CenterCase{0, 0, 100, 100, 301, 301, -100, -100}));

}  // namespace
}  // namespace bsm
