// The install's checks of the folders it writes in: the final path against the one asked for,
// and who else may change a folder.
#include "core/folder_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct FinalPathCase {
  const char* asked;
  const char* finalDos;
  const char* finalNoVolume;
  bool same;
};

TEST(FinalPathIsAsked, TableOfCases) {
  const FinalPathCase cases[] = {
      {"C:\\Games\\Bsm\\", "\\\\?\\C:\\Games\\Bsm", "\\Games\\Bsm", true},
      {"c:\\games\\bsm", "\\\\?\\C:\\Games\\Bsm", "\\Games\\Bsm", true},  // letter case
      {"C:\\Games\\Bsm\\sfx\\", "\\\\?\\C:\\Games\\Bsm\\sfx\\", "", true},
      {"\\\\server\\share\\Bsm\\", "\\\\?\\UNC\\server\\share\\Bsm", "\\Bsm", true},
      // A mapped network drive: the share is reported, the path below the root is the same.
      {"Z:\\Games\\Bsm", "\\\\?\\UNC\\server\\share\\Games\\Bsm", "\\Games\\Bsm", true},
      // A junction in place of a parent folder, or of the folder itself: both forms differ.
      {"C:\\Games\\Bsm", "\\\\?\\C:\\Windows\\System32", "\\Windows\\System32", false},
      {"C:\\Games\\Bsm", "\\\\?\\D:\\Elsewhere\\Bsm", "\\Elsewhere\\Bsm", false},
      // Only the last name is the same: not the same folder.
      {"C:\\Games\\Bsm", "\\\\?\\C:\\Other\\Bsm", "\\Other\\Bsm", false},
      // A longer or shorter path with the same start.
      {"C:\\Games\\Bsm", "\\\\?\\C:\\Games\\Bsm2", "\\Games\\Bsm2", false},
      {"C:\\Games\\Bsm", "\\\\?\\C:\\Games", "\\Games", false},
      // Nothing reported: not known to be the same.
      {"C:\\Games\\Bsm", "", "", false},
      {"", "", "", false},
      // A share that the server keeps in a folder of its own reports that folder first.
      {"\\\\localhost\\bsmshare\\Bsm", "\\\\?\\Z:\\tmp\\share\\Bsm", "\\tmp\\share\\Bsm", true},
      {"\\\\localhost\\bsmshare\\Bsm", "\\\\?\\Z:\\tmp\\Bsm2", "\\tmp\\Bsm2", false},
      {"\\\\localhost\\bsmshare\\Bsm", "\\\\?\\Z:\\tmp\\xBsm", "\\tmp\\xBsm", false},
      // That leeway is for shares alone: on a drive the whole path below the root counts.
      {"C:\\Bsm", "\\\\?\\C:\\Decoy\\Bsm", "\\Decoy\\Bsm", false},
      // A share alone has no path below its root to stand in.
      {"\\\\server\\share", "\\\\?\\UNC\\other\\share", "\\", false},
  };
  for (const FinalPathCase& c : cases) {
    EXPECT_EQ(bsm::FinalPathIsAsked(c.asked, c.finalDos, c.finalNoVolume), c.same)
        << c.asked << " / " << c.finalDos << " / " << c.finalNoVolume;
  }
}

TEST(IsRootOrShare, TableOfCases) {
  const std::pair<const char*, bool> cases[] = {
      {"C:\\", true},
      {"c:", true},
      {"C:\\Games\\", false},
      {"\\\\server", true},
      {"\\\\server\\", true},
      {"\\\\server\\share\\", true},
      {"\\\\server\\share\\Bsm", false},
  };
  for (const auto& [path, root] : cases) EXPECT_EQ(bsm::IsRootOrShare(path), root) << path;
}

constexpr char kOwn[] = "S-1-5-21-1-2-3-1001";
constexpr std::uint32_t kReadRun = 0x1200a9;
constexpr std::uint32_t kModify = 0x1301bf;
constexpr std::uint32_t kFull = 0x1f01ff;
constexpr std::uint32_t kAddSubfolder = 0x4;  // what Authenticated Users may do at a drive's root
constexpr std::uint32_t kGenericWrite = 0x40000000;

struct RightsCase {
  const char* name;
  bool hasList;
  std::vector<bsm::AccessEntry> entries;
  bool othersMayWrite;
};

TEST(OthersMayWrite, TableOfCases) {
  const RightsCase cases[] = {
      {"no list at all", false, {}, true},
      {"an empty list", true, {}, false},
      {"the rights a folder the install makes gets",
       true,
       {{true, kFull, "S-1-5-18"},
        {true, kFull, "S-1-5-32-544"},
        {true, kModify, kOwn},
        {true, kReadRun, "S-1-5-32-545"}},
       false},
      {"Program Files",
       true,
       {{true, kFull, "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"},
        {true, kFull, "S-1-5-18"},
        {true, kFull, "S-1-5-32-544"},
        {true, 0x10000000, "S-1-3-0"},
        {true, kReadRun, "S-1-5-32-545"}},
       false},
      {"a folder made under C:\\: Authenticated Users modify",
       true,
       {{true, kFull, "S-1-5-32-544"}, {true, kModify, "S-1-5-11"}},
       true},
      {"Users may add a subfolder", true, {{true, kAddSubfolder, "S-1-5-32-545"}}, true},
      {"Everyone, generic write", true, {{true, kGenericWrite, "S-1-1-0"}}, true},
      {"another account, full control", true, {{true, kFull, "S-1-5-21-1-2-3-1002"}}, true},
      {"a denial is not a grant", true, {{false, kFull, "S-1-1-0"}}, false},
      {"the SID's letter case", true, {{true, kFull, "s-1-5-21-1-2-3-1001"}}, false},
  };
  for (const RightsCase& c : cases) {
    EXPECT_EQ(bsm::OthersMayWrite(c.hasList, c.entries, kOwn), c.othersMayWrite) << c.name;
  }
  // Without a known own account, its entry is someone else's.
  EXPECT_TRUE(bsm::OthersMayWrite(true, {{true, kModify, kOwn}}, ""));
}

}  // namespace
