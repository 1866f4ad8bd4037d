#include "core/install_plan.h"

#include "core/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace bsm {
namespace {

using Strings = std::vector<std::string>;

struct DirectoriesCase {
  std::string destination;
  Strings directories;
  std::string installDir;
};

class DirectoriesTest : public ::testing::TestWithParam<DirectoriesCase> {};

TEST_P(DirectoriesTest, PrefixesFromPositionFourThenTheDestination) {
  const DirectoriesCase& c = GetParam();
  EXPECT_EQ(DirectoriesToCreate(c.destination), c.directories) << c.destination;
  EXPECT_EQ(WithTrailingBackslash(c.destination), c.installDir) << c.destination;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoriesTest,
    ::testing::Values(DirectoriesCase{"c:\\Program Files\\Bsm",
                                      {"c:\\Program Files\\", "c:\\Program Files\\Bsm"},
                                      "c:\\Program Files\\Bsm\\"},
                      // A trailing backslash makes the last directory come twice.
                      DirectoriesCase{"c:\\Games\\Bsm\\",
                                      {"c:\\Games\\", "c:\\Games\\Bsm\\", "c:\\Games\\Bsm\\"},
                                      "c:\\Games\\Bsm\\"},
                      // Three characters: nothing is scanned, nothing is appended.
                      DirectoriesCase{"c:\\", {"c:\\"}, "c:\\"},
                      // Position 4 is examined.
                      DirectoriesCase{"c:\\X", {"c:\\X"}, "c:\\X\\"},
                      DirectoriesCase{"c:\\\\", {"c:\\\\", "c:\\\\"}, "c:\\\\"},
                      DirectoriesCase{
                          "D:\\a\\b\\c", {"D:\\a\\", "D:\\a\\b\\", "D:\\a\\b\\c"}, "D:\\a\\b\\c\\"},
                      // A network path: its server part is tried as well and fails on its own.
                      DirectoriesCase{"\\\\srv\\share\\Bsm",
                                      {"\\\\srv\\", "\\\\srv\\share\\", "\\\\srv\\share\\Bsm"},
                                      "\\\\srv\\share\\Bsm\\"},
                      DirectoriesCase{"", {""}, "\\"}));

TEST(InstallPlan, TrailingBlanksAndDotsLeaveTheLastNameOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"c:\\Games\\Bsm. . ", "c:\\Games\\Bsm"},
      {"c:\\Games\\Bsm\\ ", "c:\\Games\\Bsm\\"},
      {"c:\\Games. \\Bsm", "c:\\Games. \\Bsm"},  // only the last name
      {"c:\\Games\\..", "c:\\Games\\.."},        // a step up stays
      {"c:\\Games\\.", "c:\\Games\\."},
      {"c:\\", "c:\\"},
      {"Bsm..", "Bsm"},
      {". .", ""},
      {"", ""},
  };
  for (const auto& [typed, trimmed] : cases) EXPECT_EQ(TrimmedDestination(typed), trimmed) << typed;
}

TEST(InstallPlan, FullDestinationsStartAtADriveRootOrAShare) {
  for (const char* full :
       {"c:\\", "c:", "c:\\X", "N:\\Bsm", "\\\\server\\share", "\\\\server\\share\\Bsm"}) {
    EXPECT_TRUE(IsFullDestination(full)) << full;
  }
  for (const char* relative :
       {"", "Games\\Bsm", "c:Games", "\\Games\\Bsm", "\\\\server", ".\\Bsm", "1:\\Bsm"}) {
    EXPECT_FALSE(IsFullDestination(relative)) << relative;
  }
}

struct CheckCase {
  std::string typed;
  DestinationFault fault;
  std::string path;  // without a fault
};

// Printed escaped: the report is XML, where a byte that is no UTF-8 would break it.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.typed); }

class CheckDestinationTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckDestinationTest, RefusesWhatTheSystemWouldMisreadAndSpellsTheRestWithBackslashes) {
  const CheckCase& c = GetParam();
  const CheckedDestination checked = CheckDestination(c.typed);
  EXPECT_EQ(checked.fault, c.fault) << "[" << c.typed << "]";
  EXPECT_EQ(checked.path, c.path) << "[" << c.typed << "]";
}

using F = DestinationFault;
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckDestinationTest,
    ::testing::Values(
        CheckCase{"c:\\Program Files\\Bsm", F::None, "c:\\Program Files\\Bsm"},
        CheckCase{"\\\\server\\share\\Bsm", F::None, "\\\\server\\share\\Bsm"},
        CheckCase{"c:\\Games\\Bsm. . ", F::None, "c:\\Games\\Bsm"},
        // Forward slashes are separators too: one spelling from here on.
        CheckCase{"C:/Games/Bsm", F::None, "C:\\Games\\Bsm"},
        CheckCase{"C:/Games\\Bsm/", F::None, "C:\\Games\\Bsm\\"},
        CheckCase{"//server/share/Bsm", F::None, "\\\\server\\share\\Bsm"},
        CheckCase{"C:/Games/Bsm. ", F::None, "C:\\Games\\Bsm"}, CheckCase{"", F::Empty, ""},
        // Raw and device paths, with either slash.
        CheckCase{"\\\\?\\c:\\Bsm", F::DevicePath, ""},
        CheckCase{"\\\\.\\c:\\Bsm", F::DevicePath, ""}, CheckCase{"//?/c:/Bsm", F::DevicePath, ""},
        CheckCase{"\\/./PhysicalDrive0", F::DevicePath, ""},
        CheckCase{"\\\\.\\", F::DevicePath, ""},
        // A server whose name only begins with "." is no device.
        CheckCase{"\\\\.x\\share", F::None, "\\\\.x\\share"},
        // Characters the system refuses in names, anywhere.
        CheckCase{"c:\\Games\\Bsm\" /x", F::RefusedCharacter, ""},
        CheckCase{"c:\\a<b", F::RefusedCharacter, ""},
        CheckCase{"c:\\a>b", F::RefusedCharacter, ""},
        CheckCase{"c:\\a|b", F::RefusedCharacter, ""}, CheckCase{"c:\\a*", F::RefusedCharacter, ""},
        CheckCase{"c:\\a?", F::RefusedCharacter, ""},
        CheckCase{"c:\\a\tb", F::RefusedCharacter, ""},
        CheckCase{std::string("c:\\a\x01", 5), F::RefusedCharacter, ""},
        CheckCase{"c:\\a\nb", F::RefusedCharacter, ""},
        CheckCase{std::string("c:\\a\x1f", 5), F::RefusedCharacter, ""},
        // A colon only after the drive letter.
        CheckCase{"c:\\Games:Bsm", F::RefusedCharacter, ""},
        CheckCase{"c::\\Bsm", F::RefusedCharacter, ""},
        CheckCase{":\\Bsm", F::RefusedCharacter, ""}, CheckCase{"1:\\Bsm", F::RefusedCharacter, ""},
        CheckCase{"\\\\server\\share:x", F::RefusedCharacter, ""},
        CheckCase{"c:/Bsm:x", F::RefusedCharacter, ""},
        // Nothing refused, but relative: taken from the folder the program runs in.
        CheckCase{"Games\\Bsm", F::NotFullPath, ""}, CheckCase{"Games/Bsm", F::NotFullPath, ""},
        CheckCase{"c:Games", F::NotFullPath, ""}, CheckCase{"/Games/Bsm", F::NotFullPath, ""},
        CheckCase{". .", F::NotFullPath, ""}, CheckCase{" ", F::NotFullPath, ""},
        // Names of other scripts (UTF-8) are ordinary names.
        CheckCase{"c:\\Spiele\\\xC3\x9C\xCE\xB2", F::None, "c:\\Spiele\\\xC3\x9C\xCE\xB2"},
        // Blanks and dots inside names are ordinary too; so is a name that only begins like a
        // device, or a device's name with more after it.
        CheckCase{"c:\\My Games\\Bsm v1.2\\.hidden", F::None, "c:\\My Games\\Bsm v1.2\\.hidden"},
        CheckCase{"c:\\CONSOLE\\COM10\\LPT0\\NULL\\AUXX\\COM\\con-x", F::None,
                  "c:\\CONSOLE\\COM10\\LPT0\\NULL\\AUXX\\COM\\con-x"},
        CheckCase{"c:\\Games\\...x", F::None, "c:\\Games\\...x"},
        // A step in the path, anywhere, with either slash.
        CheckCase{"c:\\Games\\..\\Bsm", F::DotSegment, ""},
        CheckCase{"c:\\Games\\.\\Bsm", F::DotSegment, ""},
        CheckCase{"c:\\Games\\..", F::DotSegment, ""}, CheckCase{"c:\\Games\\.", F::DotSegment, ""},
        CheckCase{"c:/../Bsm", F::DotSegment, ""},
        CheckCase{"\\\\server\\share\\..\\Bsm", F::DotSegment, ""},
        // Device names, in any letter case, with an extension, with blanks before the dot,
        // with the superscript digits in UTF-8 and in the Western code page.
        CheckCase{"c:\\CON", F::DeviceName, ""}, CheckCase{"c:\\prn\\Bsm", F::DeviceName, ""},
        CheckCase{"c:\\Games\\aux.txt", F::DeviceName, ""},
        CheckCase{"c:\\Games\\Nul\\Bsm", F::DeviceName, ""},
        CheckCase{"c:\\COM1", F::DeviceName, ""}, CheckCase{"c:\\com9.log", F::DeviceName, ""},
        CheckCase{"c:\\LPT1\\Bsm", F::DeviceName, ""}, CheckCase{"c:\\lpt9", F::DeviceName, ""},
        CheckCase{"c:\\nul .txt", F::DeviceName, ""},
        CheckCase{"c:\\COM\xC2\xB9", F::DeviceName, ""},
        CheckCase{"c:\\LPT\xC2\xB2.x", F::DeviceName, ""},
        CheckCase{"c:\\com\xC2\xB3", F::DeviceName, ""},
        CheckCase{"c:\\COM\xB9", F::DeviceName, ""}, CheckCase{"c:\\lpt\xB3", F::DeviceName, ""},
        CheckCase{"c:\\CONIN$", F::DeviceName, ""},
        CheckCase{"\\\\server\\share\\con", F::DeviceName, ""},
        // A name ending in a dot or a blank, but the last (which is trimmed, as above).
        CheckCase{"c:\\Games.\\Bsm", F::TrailingDotOrBlank, ""},
        CheckCase{"c:\\Games \\Bsm", F::TrailingDotOrBlank, ""},
        CheckCase{"c:\\Games. \\Bsm\\", F::TrailingDotOrBlank, ""},
        // A drive's root alone, in every spelling.
        CheckCase{"c:\\", F::DriveRoot, ""}, CheckCase{"c:/", F::DriveRoot, ""},
        CheckCase{"c:", F::DriveRoot, ""}, CheckCase{"D:\\\\", F::DriveRoot, ""},
        CheckCase{"c:\\ ", F::DriveRoot, ""}));

struct RecordCheckCase {
  std::string dir;
  DestinationFault fault;
};

void PrintTo(const RecordCheckCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.dir); }

class RecordedDirectoryTest : public ::testing::TestWithParam<RecordCheckCase> {};

// What the install writes passes; a folder that resolves elsewhere, or that the install would
// have refused, does not. "HOST" is this machine's name here.
TEST_P(RecordedDirectoryTest, PassesOnlyAFolderAnInstallCouldHaveMade) {
  const RecordCheckCase& c = GetParam();
  EXPECT_EQ(CheckRecordedDirectory(c.dir, {"HOST", "host.example.org"}), c.fault)
      << "[" << c.dir << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordedDirectoryTest,
    ::testing::Values(
        RecordCheckCase{"C:\\Program Files\\Bsm\\", F::None},
        RecordCheckCase{"C:\\PROGRA~1\\Bsm\\", F::None},
        RecordCheckCase{"\\\\server\\share\\Bsm\\", F::None},
        RecordCheckCase{"\\\\fileserver\\games\\", F::None},
        RecordCheckCase{"d:\\Spiele\\\xC3\x9C\xCE\xB2\\", F::None}, RecordCheckCase{"", F::Empty},
        RecordCheckCase{".\\", F::NotFullPath}, RecordCheckCase{"\\", F::NotFullPath},
        // A step up or aside.
        RecordCheckCase{"C:\\Program Files\\..\\", F::DotSegment},
        RecordCheckCase{"C:\\Games\\..\\Windows\\", F::DotSegment},
        RecordCheckCase{"C:\\Games\\.\\", F::DotSegment},
        // A device.
        RecordCheckCase{"C:\\Games\\CON\\", F::DeviceName},
        RecordCheckCase{"C:\\lpt1.txt\\", F::DeviceName},
        RecordCheckCase{"C:\\COM\xC2\xB9\\", F::DeviceName},
        // Nothing is trimmed from a record: a trailing dot or blank names another folder.
        RecordCheckCase{"C:\\Windows.\\", F::TrailingDotOrBlank},
        RecordCheckCase{"C:\\Games\\Bsm \\", F::TrailingDotOrBlank},
        // A drive's root.
        RecordCheckCase{"C:\\", F::DriveRoot}, RecordCheckCase{"c:\\\\", F::DriveRoot},
        // Raw and device paths, and names no folder may hold.
        RecordCheckCase{"\\\\?\\C:\\Bsm\\", F::DevicePath},
        RecordCheckCase{"\\\\.\\C:\\Bsm\\", F::DevicePath},
        RecordCheckCase{"C:\\Bsm:x\\", F::RefusedCharacter},
        // This machine reached as a share.
        RecordCheckCase{"\\\\localhost\\C$\\Bsm\\", F::LocalMachineShare},
        RecordCheckCase{"\\\\LOCALHOST\\c$\\Windows\\", F::LocalMachineShare},
        RecordCheckCase{"\\\\127.0.0.1\\c$\\Bsm\\", F::LocalMachineShare},
        RecordCheckCase{"\\\\127.1.2.3\\c$\\Bsm\\", F::LocalMachineShare},
        RecordCheckCase{"\\\\[::1]\\c$\\Bsm\\", F::RefusedCharacter},
        RecordCheckCase{"\\\\0-0-0-0-0-0-0-1.IPV6-LITERAL.NET\\c$\\Bsm\\", F::LocalMachineShare},
        RecordCheckCase{"\\\\0--1.ipv6-literal.net\\c$\\Bsm\\", F::LocalMachineShare},
        RecordCheckCase{"\\\\host\\c$\\Bsm\\", F::LocalMachineShare},
        RecordCheckCase{"\\\\Host.Example.org\\c$\\Bsm\\", F::LocalMachineShare},
        // Names that only resemble these are other machines.
        RecordCheckCase{"\\\\localhost2\\c$\\Bsm\\", F::None},
        RecordCheckCase{"\\\\127server\\c$\\Bsm\\", F::None},
        RecordCheckCase{"\\\\hostess\\c$\\Bsm\\", F::None},
        RecordCheckCase{"\\\\10.0.0.1\\c$\\Bsm\\", F::None}));

TEST(InstallPlan, SubfoldersMusicOnlyForTheFullSetup) {
  EXPECT_EQ(SubfoldersToCreate("c:\\Program Files\\Bsm\\", false),
            (Strings{"c:\\Program Files\\Bsm\\Music", "c:\\Program Files\\Bsm\\Ads",
                     "c:\\Program Files\\Bsm\\sfx"}));
  EXPECT_EQ(SubfoldersToCreate("c:\\", true), (Strings{"c:\\Ads", "c:\\sfx"}));
}

struct DriveCase {
  std::string path;
  int number;
};

class DriveNumberTest : public ::testing::TestWithParam<DriveCase> {};

TEST_P(DriveNumberTest, FirstCharacterLowerCasedLess96AsAByte) {
  const DriveCase& c = GetParam();
  EXPECT_EQ(DriveNumber(c.path), c.number) << "[" << c.path << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriveNumberTest,
    ::testing::Values(DriveCase{"a", 1}, DriveCase{"A", 1}, DriveCase{"b:\\", 2},
                      DriveCase{"d:\\Games", 4}, DriveCase{"D:\\Games", 4}, DriveCase{"z", 26},
                      DriveCase{"Z:\\x", 26},
                      // Not letters: no lower-casing, and the byte wraps.
                      DriveCase{"\\\\srv\\share", static_cast<std::uint8_t>('\\' - 96)},
                      DriveCase{"`", 0}, DriveCase{"{", 27}, DriveCase{"@", 224},
                      DriveCase{"[", 251}, DriveCase{"0", 208}, DriveCase{"9", 217},
                      DriveCase{".\\x", 206}, DriveCase{"\x7f", 31}, DriveCase{"\xc4", 100},
                      DriveCase{"\xff", 159}));

TEST(InstallPlan, EmptyPathNamesNoDrive) {
  const int number = DriveNumber("");
  EXPECT_TRUE(number < 1 || number > 26) << number;
  EXPECT_EQ(DriveRoot(number), "");
}

TEST(InstallPlan, DriveRootOnlyForDrivesAToZ) {
  EXPECT_EQ(DriveRoot(1), "A:\\");
  EXPECT_EQ(DriveRoot(4), "D:\\");
  EXPECT_EQ(DriveRoot(26), "Z:\\");
  for (int none : {0, -1, 27, 100, 252, 255, std::numeric_limits<int>::min()}) {
    EXPECT_EQ(DriveRoot(none), "") << none;
  }
  for (int n = 1; n <= 26; ++n) EXPECT_EQ(DriveNumber(DriveRoot(n)), n);
}

struct SpaceCase {
  std::int64_t freeBytes;
  bool minimumSetup;
  bool warns;
};

class LowSpaceTest : public ::testing::TestWithParam<SpaceCase> {};

TEST_P(LowSpaceTest, StrictlyLessThanTheThreshold) {
  const SpaceCase& c = GetParam();
  EXPECT_EQ(NeedsLowSpaceWarning(c.freeBytes, c.minimumSetup), c.warns)
      << c.freeBytes << " minimum " << c.minimumSetup;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LowSpaceTest,
    ::testing::Values(SpaceCase{6999999, true, true}, SpaceCase{7000000, true, false},
                      SpaceCase{7000001, true, false}, SpaceCase{31999999, false, true},
                      SpaceCase{32000000, false, false}, SpaceCase{32000001, false, false},
                      // The minimum threshold does not satisfy the full setup.
                      SpaceCase{7000000, false, true},
                      // A failed query is -1 and always warns.
                      SpaceCase{-1, true, true}, SpaceCase{-1, false, true},
                      SpaceCase{0, true, true},
                      // Counts past 32 bits are not wrapped: 4 GiB + 1000 is plenty.
                      SpaceCase{(std::int64_t{1} << 32) + 1000, false, false},
                      SpaceCase{(std::int64_t{1} << 31), false, false},
                      SpaceCase{std::numeric_limits<std::int64_t>::max(), true, false}));

TEST(InstallPlan, RequiredBytes) {
  EXPECT_EQ(RequiredBytes(true), 7000000);
  EXPECT_EQ(RequiredBytes(false), 32000000);
}

TEST(InstallPlan, LowSpaceMessagesWordForWord) {
  EXPECT_EQ(
      LowSpaceMessage(true),
      "You need at least 7MB free to install the Minimum setup option.  Please free some space "
      "and click OK to continue or Cancel to abort.");
  EXPECT_EQ(LowSpaceMessage(false),
            "You need at least 32MB free to install the Maximum setup option.  Please free some "
            "space and click OK to continue or Cancel to abort.");
}

std::vector<int> Positions(std::size_t count) {
  std::vector<int> positions;
  for (std::size_t i = 0; i < count; ++i) positions.push_back(ProgressPosition(i, count));
  return positions;
}

TEST(ProgressPosition, NinetySevenEntriesSkip33And66) {
  std::vector<int> expected;
  for (int p = 0; p <= 98; ++p) {
    if (p != 33 && p != 66) expected.push_back(p);
  }
  EXPECT_EQ(Positions(97), expected);
}

TEST(ProgressPosition, HundredAndSevenEntries) {
  const std::vector<int> positions = Positions(107);
  ASSERT_EQ(positions.size(), 107u);
  EXPECT_EQ(positions[0], 0);
  EXPECT_EQ(positions[1], 0);
  EXPECT_EQ(positions[2], 1);
  EXPECT_EQ(positions.back(), 99);
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
}

TEST(ProgressPosition, TheShareOfTheFilesFinishedBeforeTheEntry) {
  EXPECT_EQ(Positions(1), std::vector<int>{0});
  EXPECT_EQ(Positions(2), (std::vector<int>{0, 50}));
  EXPECT_EQ(Positions(3), (std::vector<int>{0, 33, 66}));
  EXPECT_EQ(Positions(8), (std::vector<int>{0, 12, 25, 37, 50, 62, 75, 87}));
  EXPECT_EQ(ProgressPosition(0, 0), 0);
}

// For any number of files the bar starts empty, never goes back, is never full while a file is
// still to come, and moves by at most one file's share: with up to 100 files at every file,
// with more through every position.
TEST(ProgressPosition, StartsEmptyNeverGoesBackAndSkipsNoMoreThanAFilesShare) {
  for (std::size_t count : {1u, 2u, 3u, 7u, 86u, 96u, 99u, 100u, 101u, 107u, 250u, 1000u}) {
    SCOPED_TRACE(count);
    const std::vector<int> positions = Positions(count);
    EXPECT_EQ(positions.front(), 0);
    EXPECT_LT(positions.back(), 100);
    const int share = static_cast<int>((100 + count - 1) / count);  // rounded up
    EXPECT_GE(positions.back(), 100 - share);
    for (std::size_t i = 1; i < count; ++i) {
      const int step = positions[i] - positions[i - 1];
      EXPECT_GE(step, count <= 100 ? 1 : 0) << "at " << i;
      EXPECT_LE(step, share) << "at " << i;
    }
  }
}

TEST(InstallPlan, CopyFailureTextsNameTheFiles) {
  const std::string failed =
      CopyFailedMessage(".\\core.kvd", "c:\\Bsm\\core.kvd", "Access denied.");
  EXPECT_NE(failed.find(".\\core.kvd"), std::string::npos) << failed;
  EXPECT_NE(failed.find("c:\\Bsm\\core.kvd"), std::string::npos) << failed;
  EXPECT_NE(failed.find("Access denied."), std::string::npos) << failed;

  const std::string list = FilesNotCopiedMessage({"c:\\Bsm\\a.pcx", "c:\\Bsm\\sfx\\b.sfx"});
  const auto first = list.find("\nc:\\Bsm\\a.pcx");
  const auto second = list.find("\nc:\\Bsm\\sfx\\b.sfx");
  ASSERT_NE(first, std::string::npos) << list;
  ASSERT_NE(second, std::string::npos) << list;
  EXPECT_LT(first, second);
}

// However many files were left out, the box names at most a screenful, 20, and counts the rest.
TEST(InstallPlan, FilesNotCopiedNamesAtMostAScreenful) {
  const std::string head = "These files could not be copied:\n";
  std::vector<std::string> files;
  std::string named;
  for (std::size_t i = 0; i < 20; ++i) {
    files.push_back("c:\\Bsm\\f" + std::to_string(i));
    named += "\n" + files.back();
  }
  EXPECT_EQ(FilesNotCopiedMessage(files), head + named);
  for (int i = 0; i < 76; ++i) files.push_back("c:\\Bsm\\more" + std::to_string(i));
  EXPECT_EQ(FilesNotCopiedMessage(files), head + named + "\nand 76 more");
}

// What an abort may take away: only files known to have been absent before the copy.
TEST(InstallPlan, FilesBeforeKnowsOnlyWhatWasListed) {
  FilesBefore before;
  before.Listed("", {"core.kvd", "SAVEGAME.SAV"});
  before.Listed("ads\\", {"BILL1.PCX"});
  before.Listed("Music\\", {});  // listed, empty (or not there)
  before.Unknown("sfx\\");       // there, but could not be listed

  const std::pair<const char*, bool> cases[] = {
      {"core.kvd", true},
      {"CORE.KVD", true},  // names on the disk ignore case
      {"readme.txt", false},
      {"ads\\BILL1.PCX", true},
      {"ads\\bill1.pcx", true},
      {"Ads\\BILL1.PCX", true},
      {"ads\\BILL2.PCX", false},
      {"Music\\THEMEMUS.WAV", false},
      {"sfx\\TAP.sfx", true},
      {"SFX\\anything.sfx", true},
      // A name of the listed root is not taken for one in a folder, nor the other way round.
      {"ads\\core.kvd", false},
      {"BILL1.PCX", false},
  };
  for (const auto& [entry, mayHave] : cases)
    EXPECT_EQ(before.MayHaveExisted(entry), mayHave) << entry;

  // Nothing listed at all: nothing is known to have been there.
  EXPECT_FALSE(FilesBefore().MayHaveExisted("core.kvd"));
}

}  // namespace
}  // namespace bsm
