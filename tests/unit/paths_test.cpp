/*
 * Pins down the rules for path strings, which are judged by their text alone. A directory counts
 * as rooted when it starts with a drive letter, colon and backslash, or with a server and share,
 * and ends in a backslash. Forward slashes are not accepted there, so WithBackslashes has to run
 * first on paths that may hold them. The last test covers the ASCII lower-casing from core/text.h.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text.h"

namespace bsm {
namespace {

struct RootedCase {
  std::string dir;
  bool rooted;
};

class RootedDirectoryTest : public ::testing::TestWithParam<RootedCase> {};

TEST_P(RootedDirectoryTest, DriveRootOrShareOnly) {
  const RootedCase& c = GetParam();
  // The brackets keep an empty directory visible in the failure message.
  EXPECT_EQ(IsRootedDirectory(c.dir), c.rooted) << "[" << c.dir << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RootedDirectoryTest,
    ::testing::Values(RootedCase{"c:\\", true}, RootedCase{"C:\\Program Files\\Bsm\\", true},
                      RootedCase{"z:\\x\\", true}, RootedCase{"\\\\srv\\share\\", true},
                      RootedCase{"\\\\srv\\share\\Bsm\\", true},
                      // What the rule gives for short or odd records, and relative forms.
                      RootedCase{"", false}, RootedCase{"D:", false}, RootedCase{"c:x\\", false},
                      RootedCase{"x", false}, RootedCase{"\\", false}, RootedCase{"\\Bsm\\", false},
                      RootedCase{".\\", false}, RootedCase{"..\\Bsm\\", false},
                      RootedCase{"1:\\", false}, RootedCase{":\\", false},
                      RootedCase{"c:/Bsm/", false},
                      // A share needs a server and a share name, each closed by a backslash.
                      RootedCase{"\\\\", false}, RootedCase{"\\\\srv", false},
                      RootedCase{"\\\\srv\\", false}, RootedCase{"\\\\srv\\share", false},
                      RootedCase{"\\\\\\share\\", false}, RootedCase{"\\\\srv\\\\", false}));

TEST(Paths, ForwardSlashesBecomeBackslashes) {
  EXPECT_EQ(WithBackslashes("C:/Games/Bsm\\sfx/"), "C:\\Games\\Bsm\\sfx\\");
  EXPECT_EQ(WithBackslashes("//srv/share"), "\\\\srv\\share");
  EXPECT_EQ(WithBackslashes("c:\\x"), "c:\\x");
  // The table above refuses this same path while it still has its forward slashes.
  EXPECT_TRUE(IsRootedDirectory(WithBackslashes("c:/Bsm/")));
}

// Both kinds of slash count, but not the one that opens a switch after a space: in
// "C:/Bsm/setup.exe /u" the answer is index 6, not the later slash before the u.
TEST(Paths, LastSeparatorSkipsSwitches) {
  EXPECT_EQ(LastSeparator("C:\\Bsm\\setup.exe /u"), 6u);
  EXPECT_EQ(LastSeparator("C:/Bsm/setup.exe /u"), 6u);
  EXPECT_EQ(LastSeparator("C:/Bsm/"), 6u);
  EXPECT_EQ(LastSeparator("/Bsm"), 0u);
  EXPECT_EQ(LastSeparator("setup.exe /u"), std::string::npos);
  EXPECT_EQ(LastSeparator(""), std::string::npos);
}

// The backslash stays on the folder, so folder plus file name gives the path again; a bare file
// name has an empty folder.
TEST(Paths, FolderOfIsThePartBeforeTheLastBackslash) {
  EXPECT_EQ(FolderOf("ads\\BILL1.PCX"), "ads\\");
  EXPECT_EQ(FolderOf("core.kvd"), "");
  EXPECT_EQ(FolderOf("a\\b\\c"), "a\\b\\");
  EXPECT_EQ(FolderOf("D:\\setup.exe"), "D:\\");
}

TEST(Text, LowerFoldsAsciiLettersOnly) {
  EXPECT_EQ(Lower("C:\\Program Files\\BSM\\Bill6.PCX"), "c:\\program files\\bsm\\bill6.pcx");
  // Bytes of other scripts (UTF-8 here) pass unchanged: no locale decides over a file name.
  EXPECT_EQ(Lower("\xCE\x91\xCE\x92 ABC"), "\xCE\x91\xCE\x92 abc");
  EXPECT_EQ(Lower('Z'), 'z');
  // '[' follows 'Z' and '@' precedes 'A' in ASCII, so these two catch a range that is one too
  // wide.
  EXPECT_EQ(Lower('['), '[');
  EXPECT_EQ(Lower('@'), '@');
}

}  // namespace
}  // namespace bsm
