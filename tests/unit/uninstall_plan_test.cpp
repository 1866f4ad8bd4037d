#include "uninstall/uninstall_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/paths.h"
#include "menu/install_record_rules.h"

namespace bsm {
namespace {

TEST(UninstallPlan, SubfoldersInOrder) {
  EXPECT_EQ(SubfoldersToRemove("c:\\Program Files\\Bsm\\"),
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

}  // namespace
}  // namespace bsm
