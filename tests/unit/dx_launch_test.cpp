#include "directx/dx_launch.h"

#include <gtest/gtest.h>

#include <string>

namespace bsm {
namespace {

struct DxCase {
  std::string driveLine;
  std::string cdRoot;
  std::string commandLine;
  std::string workingDir;
};

class DxLaunchTest : public ::testing::TestWithParam<DxCase> {};

TEST_P(DxLaunchTest, OnlyLetterAndColonCount) {
  const DxCase& c = GetParam();
  const std::optional<DxLaunch> launch = DxLaunchFor(c.driveLine);
  ASSERT_TRUE(launch.has_value()) << c.driveLine;
  EXPECT_EQ(launch->cdRoot, c.cdRoot);
  EXPECT_EQ(launch->commandLine, c.commandLine);
  EXPECT_EQ(launch->workingDir, c.workingDir);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DxLaunchTest,
    ::testing::Values(
        DxCase{"d: [brassmoor]", "d:\\", "d:.\\directx\\dxsetup.exe", "d:.\\directx"},
        DxCase{"a:", "a:\\", "a:.\\directx\\dxsetup.exe", "a:.\\directx"},
        DxCase{"x: \\\\server\\share", "x:\\", "x:.\\directx\\dxsetup.exe", "x:.\\directx"},
        DxCase{"c: [c drive] extra", "c:\\", "c:.\\directx\\dxsetup.exe", "c:.\\directx"}));

TEST(DxLaunch, EmptyLineStartsNothing) { EXPECT_FALSE(DxLaunchFor("").has_value()); }

}  // namespace
}  // namespace bsm
