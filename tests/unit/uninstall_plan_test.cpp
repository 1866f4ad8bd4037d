#include "core/uninstall_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/paths.h"
#include "core/install_record_rules.h"

namespace bsm {
namespace {

TEST(UninstallPlan, SubfoldersInOrder) {
  EXPECT_EQ(
      SubfoldersToRemove("c:\\Program Files\\Bsm\\"),
      (std::vector<std::string>{"c:\\Program Files\\Bsm\\ads", "c:\\Program Files\\Bsm\\Music",
                                "c:\\Program Files\\Bsm\\sfx"}));
}

TEST(UninstallPlan, DirectoriesFromShortRecordsAreNotRooted) {
  for (const std::string value : {"", "a", "abcdefghijk", "setup.exe /u", "D:\\Games\\x.exe",
                                  "\"setup.exe\" /u", "\"Bsm\\setup.exe\" /u"}) {
    EXPECT_FALSE(IsRootedDirectory(InstallDirFromRecord(value))) << value;
  }
  EXPECT_TRUE(IsRootedDirectory(InstallDirFromRecord(UninstallCommandFor("c:\\Games\\Bsm\\"))));
}

TEST(UninstallPlan, ReportSaysCompleteOnlyWhenEverythingWent) {
  EXPECT_EQ(UninstallReport(true, {}), "Uninstall complete");
  EXPECT_EQ(UninstallReport(false, {}),
            "Uninstall complete\n\nThe game's files were not found and were left in place.");
  EXPECT_EQ(UninstallReport(true, {"c:\\Bsm\\setup.exe", "c:\\Bsm\\sfx\\TAP.sfx"}),
            "Uninstall complete, but these files could not be removed:\n\nc:\\Bsm\\setup.exe\n"
            "c:\\Bsm\\sfx\\TAP.sfx");
}

// However many files stayed, the box names at most a screenful, 20, and counts the rest.
TEST(UninstallPlan, ReportNamesAtMostAScreenfulOfFiles) {
  const std::string head = "Uninstall complete, but these files could not be removed:\n";
  std::vector<std::string> files;
  std::string named;
  for (std::size_t i = 0; i < 20; ++i) {
    files.push_back("c:\\Bsm\\f" + std::to_string(i));
    named += "\n" + files.back();
  }
  EXPECT_EQ(UninstallReport(true, files), head + named);
  files.push_back("c:\\Bsm\\one more");
  files.push_back("c:\\Bsm\\and another");
  EXPECT_EQ(UninstallReport(true, files), head + named + "\nand 2 more");
}

// The running program is known by its identity; where the file system gives files none, by the
// path alone, so that no file of the game looks like the program and stays for that reason.
TEST(UninstallPlan, SameFileByIdentityElseByPath) {
  const FileIdentity self{7, 42, "C:\\Program Files\\Bsm\\setup.exe"};
  struct Case {
    FileIdentity other;
    bool same;
  };
  const Case cases[] = {
      {{7, 42, "C:\\PROGRA~1\\Bsm\\SETUP.EXE"}, true},  // another name of the same file
      {{7, 43, "C:\\Program Files\\Bsm\\setup.exe"}, false},
      {{8, 42, "D:\\Bsm\\setup.exe"}, false},  // the same index on another volume
      // No identity on one side or both: the path decides, without regard to letter case.
      {{0, 0, "C:\\Program Files\\Bsm\\core.kvd"}, false},
      {{7, 0, "c:\\program files\\bsm\\SETUP.exe"}, true},
      {{0, 0, ""}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(SameFile(self, c.other), c.same) << c.other.path;

  // Two files of a file system without identities are not the same file.
  const FileIdentity noIndex{0, 0, "C:\\Bsm\\setup.exe"};
  EXPECT_FALSE(SameFile(noIndex, {0, 0, "C:\\Bsm\\core.kvd"}));
  EXPECT_TRUE(SameFile(noIndex, {0, 0, "c:\\bsm\\setup.exe"}));
  EXPECT_FALSE(SameFile({0, 0, ""}, {0, 0, ""}));
}

}  // namespace
}  // namespace bsm
