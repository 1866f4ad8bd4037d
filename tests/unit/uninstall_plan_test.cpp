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

  const std::string notFound = UninstallReport(false, {});
  EXPECT_EQ(notFound.rfind(kUninstallComplete, 0), 0u) << notFound;
  EXPECT_NE(notFound, kUninstallComplete);

  const std::string left = UninstallReport(true, {"c:\\Bsm\\setup.exe", "c:\\Bsm\\sfx\\TAP.sfx"});
  EXPECT_EQ(left.rfind(kUninstallComplete, 0), 0u) << left;
  const auto first = left.find("\nc:\\Bsm\\setup.exe");
  const auto second = left.find("\nc:\\Bsm\\sfx\\TAP.sfx");
  ASSERT_NE(first, std::string::npos) << left;
  ASSERT_NE(second, std::string::npos) << left;
  EXPECT_LT(first, second);
}

// However many files stayed, the box names at most a screenful and counts the rest.
TEST(UninstallPlan, ReportNamesAtMostAScreenfulOfFiles) {
  const std::string head = "Uninstall complete, but these files could not be removed:\n";
  std::vector<std::string> files;
  std::string named;
  for (std::size_t i = 0; i < kMostFilesListed; ++i) {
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
