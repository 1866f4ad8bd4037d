/*
 * Checks the two steps from a drive's list line to the start of its setup program. CdRootFor takes
 * the root from the line's first two characters, and DxLaunchFor builds the program path, quoted
 * command line and working folder from that root. The table test feeds the first result into the
 * second, so a wrong root also shows up in the launch values.
 */
#include "core/dx_launch.h"

#include <gtest/gtest.h>

#include <string>

namespace bsm {
namespace {

struct DxCase {
  std::string driveLine;
  std::string cdRoot;
  std::string application;
  std::string commandLine;
  std::string workingDir;
};

class DxLaunchTest : public ::testing::TestWithParam<DxCase> {};

TEST_P(DxLaunchTest, OnlyLetterAndColonCount) {
  const DxCase& c = GetParam();
  const std::optional<std::string> cdRoot = CdRootFor(c.driveLine);
  // Stops the case when there is no root, because the lines below dereference the optional.
  ASSERT_TRUE(cdRoot.has_value()) << c.driveLine;
  EXPECT_EQ(*cdRoot, c.cdRoot);
  const DxLaunch launch = DxLaunchFor(*cdRoot);
  EXPECT_EQ(launch.application, c.application);
  EXPECT_EQ(launch.commandLine, c.commandLine);
  EXPECT_EQ(launch.workingDir, c.workingDir);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DxLaunchTest,
    ::testing::Values(DxCase{"d: [brassmoor]", "d:\\", "d:\\directx\\dxsetup.exe",
                             "\"d:\\directx\\dxsetup.exe\"", "d:\\directx"},
                      DxCase{"a:", "a:\\", "a:\\directx\\dxsetup.exe",
                             "\"a:\\directx\\dxsetup.exe\"", "a:\\directx"},
                      DxCase{"x: \\\\server\\share", "x:\\", "x:\\directx\\dxsetup.exe",
                             "\"x:\\directx\\dxsetup.exe\"", "x:\\directx"},
                      DxCase{"c: [c drive] extra", "c:\\", "c:\\directx\\dxsetup.exe",
                             "\"c:\\directx\\dxsetup.exe\"", "c:\\directx"}));

TEST(DxLaunch, EmptyLineNamesNoDrive) { EXPECT_FALSE(CdRootFor("").has_value()); }

}  // namespace
}  // namespace bsm
