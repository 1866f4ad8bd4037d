#include "core/install_record_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/command_line.h"

namespace bsm {
namespace {

struct RecordCase {
  std::string uninstallString;
  std::string installDir;
  std::string playTarget;  // empty: none
};

class InstallDirRuleTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(InstallDirRuleTest, DirectoryAndPlayTarget) {
  const RecordCase& c = GetParam();
  EXPECT_EQ(InstallDirFromRecord(c.uninstallString), c.installDir) << c.uninstallString;
  const std::optional<std::string> target = PlayTargetFromRecord(c.uninstallString);
  if (c.playTarget.empty()) {
    EXPECT_FALSE(target.has_value()) << c.uninstallString << " gives " << *target;
  } else {
    EXPECT_EQ(target, c.playTarget) << c.uninstallString;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Unquoted, InstallDirRuleTest,
    ::testing::Values(
        // Records of earlier copies: the last 12 characters go, whatever they are.
        RecordCase{"C:\\Program Files\\Bsm\\setup.exe /u", "C:\\Program Files\\Bsm\\",
                   "C:\\Program Files\\Bsm\\bsmw.exe"},
        RecordCase{"c:\\setup.exe /u", "c:\\", "c:\\bsmw.exe"},
        RecordCase{".\\setup.exe /u", ".\\", ".\\bsmw.exe"},
        // What stands before the cut must end with a separator, or it names no directory.
        RecordCase{"C:\\Games\\Bsetup.exe /u", "", ""}, RecordCase{"D:\\Games\\x.exe", "", ""},
        RecordCase{"xsetup.exe /u", "", ""}, RecordCase{"C:setup.exe /u", "", ""},
        // Forward slashes are separators, read as backslashes.
        RecordCase{"C:/Games/Bsm/setup.exe /u", "C:\\Games\\Bsm\\", "C:\\Games\\Bsm\\bsmw.exe"},
        RecordCase{"C:/Games/Bsm\\setup.exe /u", "C:\\Games\\Bsm\\", "C:\\Games\\Bsm\\bsmw.exe"},
        RecordCase{"C:\\Games\\Bsm/setup.exe /u", "C:\\Games\\Bsm\\", "C:\\Games\\Bsm\\bsmw.exe"},
        // Nothing left to name a directory: no game, not even a bare name the shell would look
        // for along its search path.
        RecordCase{"", "", ""}, RecordCase{"a", "", ""}, RecordCase{"abcdefghijk", "", ""},
        RecordCase{"setup.exe /u", "", ""},
        // Only a leading quote selects the quoted form.
        RecordCase{" \"C:\\Bsm\\setup.exe\" /u", "", ""},
        RecordCase{" \"C:\\Bsm\\setup.exe /u", " \"C:\\Bsm\\", " \"C:\\Bsm\\bsmw.exe"}));

INSTANTIATE_TEST_SUITE_P(
    Quoted, InstallDirRuleTest,
    ::testing::Values(RecordCase{"\"C:\\Program Files\\Bsm\\setup.exe\" /u",
                                 "C:\\Program Files\\Bsm\\", "C:\\Program Files\\Bsm\\bsmw.exe"},
                      RecordCase{"\"c:\\setup.exe\" /u", "c:\\", "c:\\bsmw.exe"},
                      RecordCase{"\"\\\\srv\\share\\Bsm\\setup.exe\" /u", "\\\\srv\\share\\Bsm\\",
                                 "\\\\srv\\share\\Bsm\\bsmw.exe"},
                      // Backslashes after the closing quote are not part of the path.
                      RecordCase{"\"C:\\a\\setup.exe\" /x\\y", "C:\\a\\", "C:\\a\\bsmw.exe"},
                      RecordCase{"\"C:\\a\\setup.exe\" \"x\\y\"", "C:\\a\\", "C:\\a\\bsmw.exe"},
                      // Short quoted values are not cut by count.
                      RecordCase{"\"c:\\x\"", "c:\\", "c:\\bsmw.exe"},
                      // A quote that is never closed runs to the end.
                      RecordCase{"\"C:\\Bsm\\setup.exe /u", "C:\\Bsm\\", "C:\\Bsm\\bsmw.exe"},
                      // Forward slashes, as in the unquoted form.
                      RecordCase{"\"C:/Program Files/Bsm/setup.exe\" /u",
                                 "C:\\Program Files\\Bsm\\", "C:\\Program Files\\Bsm\\bsmw.exe"},
                      RecordCase{"\"C:/Program Files/Bsm\\setup.exe\" /u",
                                 "C:\\Program Files\\Bsm\\", "C:\\Program Files\\Bsm\\bsmw.exe"},
                      // A quoted path with no separator names no directory.
                      RecordCase{"\"setup.exe\" /u", "", ""}, RecordCase{"\"", "", ""},
                      RecordCase{"\"\"", "", ""}, RecordCase{"\"\" C:\\Bsm\\", "", ""}));

TEST(InstallRecord, UninstallCommandIsQuoted) {
  EXPECT_EQ(UninstallCommandFor("C:\\Program Files\\Bsm\\"),
            "\"C:\\Program Files\\Bsm\\setup.exe\" /u");
  EXPECT_EQ(UninstallCommandFor("c:\\"), "\"c:\\setup.exe\" /u");
}

TEST(InstallRecord, RoundTripKeepsTheDirectoryAndPassesSlashU) {
  for (const std::string dir : {"C:\\Program Files\\Bsm\\", "c:\\", "D:\\Games With Blanks\\Bsm\\",
                                "\\\\srv\\share\\Bsm\\", "e:\\a\\b\\c\\d\\"}) {
    const std::string command = UninstallCommandFor(dir);
    EXPECT_EQ(InstallDirFromRecord(command), dir) << command;
    EXPECT_EQ(PlayTargetFromRecord(command), dir + "bsmw.exe") << command;
    // Started from the record, the program sees "/u" as its first argument.
    EXPECT_EQ(ParamStr(command, 0), dir + "setup.exe") << command;
    EXPECT_EQ(ParamStr(command, 1), "/u") << command;
  }
}

TEST(InstallRecord, WhatTheSystemShowsOfTheInstallFolder) {
  EXPECT_EQ(DisplayIconFor("C:\\Program Files\\Bsm\\"), "C:\\Program Files\\Bsm\\setup.exe,0");
  EXPECT_EQ(DisplayIconFor("c:\\"), "c:\\setup.exe,0");
  struct {
    const char* dir;
    const char* location;
  } const cases[] = {
      {"C:\\Program Files\\Bsm\\", "C:\\Program Files\\Bsm"},
      {"e:\\a\\b\\", "e:\\a\\b"},
      {"\\\\srv\\share\\Bsm\\", "\\\\srv\\share\\Bsm"},
      // A drive's root keeps its separator: "c:" would name that drive's current folder.
      {"c:\\", "c:\\"},
      {"D:/", "D:/"},
  };
  for (const auto& c : cases) EXPECT_EQ(InstallLocationFor(c.dir), c.location) << c.dir;
}

TEST(InstallRecord, KilobytesCountAStartedOneAndStopAtTheLargestDword) {
  struct {
    std::uint64_t bytes;
    std::uint32_t kb;
  } const cases[] = {
      {0, 0},
      {1, 1},
      {1023, 1},
      {1024, 1},
      {1025, 2},
      {31457280, 30720},
      {std::uint64_t{UINT32_MAX} * 1024, UINT32_MAX},
      {std::uint64_t{UINT32_MAX} * 1024 + 1, UINT32_MAX},
      {UINT64_MAX, UINT32_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(KilobytesFor(c.bytes), c.kb) << c.bytes;
}

TEST(InstallRecord, NamesOfTheRecord) {
  EXPECT_STREQ(kProductKeyPath,
               "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brassmoor");
  EXPECT_STREQ(kUninstallStringValue, "UninstallString");
  EXPECT_STREQ(kDisplayNameValue, "DisplayName");
  EXPECT_STREQ(kDisplayName, "Brassmoor");
  EXPECT_STREQ(kDisplayIconValue, "DisplayIcon");
  EXPECT_STREQ(kDisplayVersionValue, "DisplayVersion");
  EXPECT_STREQ(kPublisherValue, "Publisher");
  EXPECT_STREQ(kInstallLocationValue, "InstallLocation");
  EXPECT_STREQ(kEstimatedSizeValue, "EstimatedSize");
  EXPECT_STREQ(kNoModifyValue, "NoModify");
  EXPECT_STREQ(kNoRepairValue, "NoRepair");
  EXPECT_EQ(std::string(kUnquotedCommandTail).size(), 12u);
}

}  // namespace
}  // namespace bsm
