/*
 * Checks the names and contents of the Start menu entries for both editions. StartMenuGroup gives
 * the group folder, and that folder is passed on to GroupShellLinks, GroupEntryFiles and
 * InternetShortcutPath, which build their paths under it. The lists for installing and
 * uninstalling come from separate functions, so one test holds them against each other. The rest
 * covers the editor's path, the lines of the internet shortcut and the registry names.
 */
#include "core/start_menu_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bsm {
namespace {

using Strings = std::vector<std::string>;

// The Programs and system folders have no backslash at the end, while the install folder has one;
// the expected strings below are joined accordingly.
const std::string kPrograms = "C:\\WINDOWS\\Start Menu\\Programs";
const std::string kInstallDir = "C:\\Program Files\\Bsm\\";
const std::string kSystem = "C:\\WINDOWS\\system32";

TEST(StartMenu, GroupFollowsTheEdition) {
  EXPECT_EQ(StartMenuGroup(kPrograms, true), kPrograms + "\\Brassmoor Demo");
  EXPECT_EQ(StartMenuGroup(kPrograms, false), kPrograms + "\\Brassmoor");
  // No Programs value: a folder at the root of the current drive.
  EXPECT_EQ(StartMenuGroup("", true), "\\Brassmoor Demo");
}

// Compares field by field without stopping, so one run shows each difference; the expected link
// file tells which link a message belongs to.
void ExpectLink(const ShellLinkSpec& actual, const ShellLinkSpec& expected) {
  EXPECT_EQ(actual.linkFile, expected.linkFile);
  EXPECT_EQ(actual.target, expected.target) << expected.linkFile;
  EXPECT_EQ(actual.arguments, expected.arguments) << expected.linkFile;
  EXPECT_EQ(actual.workingDir, expected.workingDir) << expected.linkFile;
  EXPECT_EQ(actual.description, expected.description) << expected.linkFile;
}

// The game name serves three times in the expected values: as the group folder, as the first
// link's file name and as its description.
struct EditionCase {
  bool isDemo;
  std::string gameName;
};

class GroupLinksTest : public ::testing::TestWithParam<EditionCase> {};

TEST_P(GroupLinksTest, FourLinksInTheOrderTheyAreMade) {
  const EditionCase& c = GetParam();
  const std::string group = StartMenuGroup(kPrograms, c.isDemo);
  EXPECT_EQ(group, kPrograms + "\\" + c.gameName);
  const std::vector<ShellLinkSpec> links = GroupShellLinks(group, kInstallDir, c.isDemo, kSystem);
  const std::vector<ShellLinkSpec> expected = {
      {group + "\\" + c.gameName + ".lnk", "C:\\Program Files\\Bsm\\bsmw.exe", "", kInstallDir,
       c.gameName},
      {group + "\\Uninstall.lnk", "C:\\Program Files\\Bsm\\setup.exe", "/u", kInstallDir,
       "Uninstall"},
      // The editor by its full path, never by a name looked for along the search path.
      {group + "\\readme.lnk", "C:\\WINDOWS\\system32\\notepad.exe", "readme.txt", kInstallDir,
       "Readme"},
      {group + "\\Walk Through.lnk", "C:\\WINDOWS\\system32\\notepad.exe", "walk.txt", kInstallDir,
       "Walk Through"},
  };
  // Has to stop the test on a mismatch, because the loop indexes `expected` by the length of
  // `links`.
  ASSERT_EQ(links.size(), expected.size());
  for (std::size_t i = 0; i < links.size(); ++i) ExpectLink(links[i], expected[i]);
}

TEST_P(GroupLinksTest, UninstallDeletesFiveEntriesInItsOrder) {
  const EditionCase& c = GetParam();
  const std::string group = StartMenuGroup(kPrograms, c.isDemo);
  // Five entries against four links: the internet shortcut comes third, between Uninstall and
  // readme. The comparison is of whole lists, so a changed order fails as well.
  EXPECT_EQ(GroupEntryFiles(group, c.isDemo),
            (Strings{group + "\\" + c.gameName + ".lnk", group + "\\Uninstall.lnk",
                     group + "\\Quillfield Systems.URL", group + "\\readme.lnk",
                     group + "\\Walk Through.lnk"}));
  // Every link the install makes is among them, and so is the internet shortcut.
  const Strings entries = GroupEntryFiles(group, c.isDemo);
  // A link added to the install but not to the uninstall list fails here, under either edition.
  for (const ShellLinkSpec& link : GroupShellLinks(group, kInstallDir, c.isDemo, kSystem)) {
    EXPECT_NE(std::find(entries.begin(), entries.end(), link.linkFile), entries.end())
        << link.linkFile;
  }
  EXPECT_NE(std::find(entries.begin(), entries.end(), InternetShortcutPath(group)), entries.end());
}

// The system folder may come with or without its closing backslash; the result has exactly one
// before the file name.
TEST(StartMenu, EditorLiesInTheSystemFolder) {
  EXPECT_EQ(EditorPath("C:\\WINDOWS\\system32"), "C:\\WINDOWS\\system32\\notepad.exe");
  EXPECT_EQ(EditorPath("C:\\WINDOWS\\system32\\"), "C:\\WINDOWS\\system32\\notepad.exe");
}

// Runs both GroupLinksTest tests once for each edition, with the flag and the name that belongs to
// it.
INSTANTIATE_TEST_SUITE_P(Editions, GroupLinksTest,
                         ::testing::Values(EditionCase{true, "Brassmoor Demo"},
                                           EditionCase{false, "Brassmoor"}));

TEST(StartMenu, InternetShortcut) {
  const std::string group = StartMenuGroup(kPrograms, false);
  EXPECT_EQ(InternetShortcutPath(group), kPrograms + "\\Brassmoor\\Quillfield Systems.URL");
  // The maker's web site, as the shortcut must open it.
  EXPECT_EQ(InternetShortcutLines(kMakerWebSite),
            (Strings{"[InternetShortCut]", "URL=http://www.quillfield-systems.com/"}));
  EXPECT_EQ(InternetShortcutLines("http://example.org/"),
            (Strings{"[InternetShortCut]", "URL=http://example.org/"}));
}

TEST(StartMenu, ShellFoldersNames) {
  // EXPECT_STREQ compares the characters; EXPECT_EQ on C strings would compare pointers. The key's
  // leading backslash is part of the expected value.
  EXPECT_STREQ(kShellFoldersKey,
               "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
  EXPECT_STREQ(kProgramsValue, "Programs");
}

}  // namespace
}  // namespace bsm
