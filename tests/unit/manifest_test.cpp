/*
 * Checks the list of files an install copies, for the four combinations of edition and setup size.
 * A hand-kept table tags each file with the condition under which it applies; filtering that table
 * gives the list that the manifest functions must match in content and order. One parameterized
 * suite runs three tests over the same four flag pairs, and a second looks up single positions.
 * The remaining tests compare the lists with each other and check which groups of files are
 * absent. Adding, removing or moving a file in the manifest means changing the table, and usually
 * the literal counts and positions further down as well.
 */
#include "core/manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace bsm {
namespace {

// Each value tests one flag at most: kFullEdition and kDemoEdition look only at the edition,
// kFullSetup only at the setup size. An entry that depended on both flags would need a new value
// here and a new term in Expected.
enum Condition { kAlways, kFullEdition, kFullSetup, kDemoEdition };

struct Row {
  const char* entry;
  Condition when;
};

// The complete manifest in copy order, with the condition of each entry's group.
const Row kComplete[] = {
    {"core.kvd", kAlways},
    {"RIVALS.QMR", kAlways},
    {"link.pcx", kAlways},
    {"thanks.pcx", kAlways},
    {"PNLA.PCX", kAlways},
    {"PNLB.PCX", kAlways},
    {"trial.pcx", kAlways},
    {"bsm2.fdt", kAlways},
    {"bsmw.exe", kAlways},
    {"bsmw.ico", kAlways},
    {"leave.pcx", kAlways},
    {"PLANT07.PCX", kAlways},
    {"GLYPHS1.FDT", kAlways},
    {"CHART.PCX", kAlways},
    {"guide.pcx", kAlways},
    {"scores.pcx", kAlways},
    {"storage.pcx", kAlways},
    {"DEFEAT.PCX", kAlways},
    {"TRADE03.PCX", kAlways},
    {"netlink.pcx", kAlways},
    {"BULLET02.PCX", kAlways},
    {"TOPMENU.PCX", kAlways},
    {"INTRO05.PCX", kAlways},
    {"introb.pcx", kAlways},
    {"SETTINGS.PCX", kAlways},
    {"COLORS2.PCX", kAlways},
    {"PDATA01.PCX", kAlways},
    {"PNOTE04.PCX", kAlways},
    {"globe1.wmp", kAlways},
    {"globe1.rgn", kAlways},
    {"globe2.rgn", kFullEdition},
    {"globe2.wmp", kFullEdition},
    {"west.wmp", kFullEdition},
    {"west.rgn", kFullEdition},
    {"east.wmp", kFullEdition},
    {"east.rgn", kFullEdition},
    {"rndalpha.wmp", kFullEdition},
    {"rndbeta.wmp", kFullEdition},
    {"rndgamma.wmp", kFullEdition},
    {"rnddelta.wmp", kFullEdition},
    {"rndsigma.wmp", kFullEdition},
    {"zones.rgn", kAlways},
    {"LAB02.PCX", kAlways},
    {"QFS.VID", kAlways},
    {"qfsw.dll", kAlways},
    {"cfgna.pcx", kAlways},
    {"cfgnb.pcx", kAlways},
    {"cfgsc.pcx", kAlways},
    {"LOT03.PCX", kAlways},
    {"trial.vid", kAlways},
    {"PATTERN1.PCX", kAlways},
    {"VICTORY.PCX", kAlways},
    {"wiretcp.dll", kAlways},
    {"ANNUAL.PCX", kAlways},
    {"caution.pcx", kAlways},
    {"ads\\BILL1.PCX", kAlways},
    {"ads\\BILL2.PCX", kAlways},
    {"ads\\BILL3.PCX", kAlways},
    {"ads\\BILL4.PCX", kAlways},
    {"ads\\BILL5.PCX", kAlways},
    {"ads\\Bill6.PCX", kAlways},
    {"ads\\BILL7.PCX", kAlways},
    {"ads\\BILL8.PCX", kAlways},
    {"ads\\BILL9.PCX", kAlways},
    {"ads\\BILL10.PCX", kAlways},
    {"ads\\BILL11.PCX", kAlways},
    {"ads\\BILL12.PCX", kAlways},
    {"ads\\BILL13.PCX", kAlways},
    {"Music\\brokemus.wav", kFullSetup},
    {"Music\\THEMEMUS.WAV", kFullSetup},
    {"Music\\TRADEMUS.WAV", kFullSetup},
    {"Music\\PLANTMUS.WAV", kFullSetup},
    {"Music\\LABMUS.WAV", kFullSetup},
    {"Music\\LOTMUS.WAV", kFullSetup},
    {"Music\\intromus.wav", kFullSetup},
    {"Music\\dfeatmus.wav", kFullSetup},
    {"Music\\victmus.wav", kFullSetup},
    {"Music\\slipmus.wav", kFullSetup},
    {"Music\\risemus.wav", kFullSetup},
    {"walk.txt", kDemoEdition},
    {"sfx\\ERECT.sfx", kAlways},
    {"sfx\\nofunds.sfx", kAlways},
    {"sfx\\TAP.sfx", kAlways},
    {"sfx\\ORDERS.sfx", kAlways},
    {"sfx\\orderse.sfx", kAlways},
    {"sfx\\labdone.sfx", kAlways},
    {"sfx\\plntdone.sfx", kAlways},
    {"sfx\\sinking.sfx", kAlways},
    {"sfx\\nohq.sfx", kAlways},
    {"sfx\\nolot.sfx", kAlways},
    {"sfx\\lowcash.sfx", kAlways},
    {"sfx\\mktdone.sfx", kAlways},
    {"sfx\\trade.sfx", kAlways},
    {"sfx\\tradea.sfx", kAlways},
    {"sfx\\note.sfx", kAlways},
    {"sfx\\nocash.sfx", kAlways},
    {"sfx\\hiredone.sfx", kAlways},
    {"sfx\\study.sfx", kAlways},
    {"sfx\\selldone.sfx", kAlways},
    {"sfx\\SOLD.sfx", kAlways},
    {"sfx\\solda.sfx", kAlways},
    {"sfx\\lotdone.sfx", kAlways},
    {"sfx\\dozing.sfx", kAlways},
    {"wireipx.dll", kAlways},
    {"setup.exe", kAlways},
    {"LUMNET.PCX", kAlways},
    {"lumchan.pcx", kAlways},
    {"readme.txt", kAlways},
};

// Filters the table without reordering it, so a comparison with the result checks the copy order
// as well as the names.
std::vector<std::string> Expected(bool isDemo, bool minimumSetup) {
  std::vector<std::string> list;
  for (const Row& row : kComplete) {
    // For a demo with minimum setup only kAlways and kDemoEdition hold, which gives 85 + 1 = 86
    // entries.
    const bool applies = row.when == kAlways || (row.when == kFullEdition && !isDemo) ||
                         (row.when == kFullSetup && !minimumSetup) ||
                         (row.when == kDemoEdition && isDemo);
    if (applies) list.emplace_back(row.entry);
  }
  return list;
}

// The count is written by hand rather than taken from the table, so a row lost from both the table
// and the manifest still fails a test.
struct FlagsCase {
  bool isDemo;
  bool minimumSetup;
  std::size_t count;
};

// GoogleTest finds this overload through the argument's namespace and uses it to describe the
// parameter; without it the struct would be shown as raw bytes.
void PrintTo(const FlagsCase& c, std::ostream* os) {
  *os << (c.isDemo ? "demo" : "full") << (c.minimumSetup ? ", minimum setup" : ", full setup");
}

class ManifestTest : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(ManifestTest, MatchesTheCompleteListForTheFlags) {
  const FlagsCase& c = GetParam();
  const std::vector<std::string> list = Manifest(c.isDemo, c.minimumSetup);
  EXPECT_EQ(list.size(), c.count);
  EXPECT_EQ(list, Expected(c.isDemo, c.minimumSetup));
}

TEST_P(ManifestTest, EntriesAreRelativePathsAtMostOneFolderDeep) {
  const FlagsCase& c = GetParam();
  std::set<std::string> seen;
  for (const std::string& entry : Manifest(c.isDemo, c.minimumSetup)) {
    EXPECT_FALSE(entry.empty());
    // The second member of what insert returns is false when the name is already in the set, so a
    // repeated entry fails here.
    EXPECT_TRUE(seen.insert(entry).second) << "twice: " << entry;
    // With no colon and no leading backslash, an entry cannot name a drive or start at a root, so
    // it can be appended to a directory.
    EXPECT_EQ(entry.find(':'), std::string::npos) << entry;
    EXPECT_NE(entry.front(), '\\') << entry;
    const auto slash = entry.find('\\');
    // An entry without a backslash lies directly in the install directory and has no folder to
    // check.
    if (slash == std::string::npos) continue;
    EXPECT_EQ(entry.find('\\', slash + 1), std::string::npos) << entry;
    const std::string folder = entry.substr(0, slash);
    // The comparison is exact: "ads\\BILL1.PCX" has its backslash at index 3 and gives "ads",
    // while "Ads" would fail.
    EXPECT_TRUE(folder == "ads" || folder == "Music" || folder == "sfx") << entry;
  }
}

TEST_P(ManifestTest, AppendsBehindExistingItemsAndTwice) {
  const FlagsCase& c = GetParam();
  const std::vector<std::string> once = Manifest(c.isDemo, c.minimumSetup);
  // "core.kvd" is also the first manifest entry, so this shows that appending does not drop names
  // the list already holds.
  std::vector<std::string> list = {"kept.txt", "core.kvd"};
  AppendManifest(list, c.isDemo, c.minimumSetup);
  AppendManifest(list, c.isDemo, c.minimumSetup);
  // Fatal on purpose: the iterator ranges below would run past the end of a shorter list. With a
  // count of 97 the size is 196, the first copy fills indexes 2 to 98 and the second 99 to 195.
  ASSERT_EQ(list.size(), 2 + 2 * c.count);
  EXPECT_EQ(list[0], "kept.txt");
  EXPECT_EQ(list[1], "core.kvd");
  EXPECT_EQ(std::vector<std::string>(list.begin() + 2, list.begin() + 2 + c.count), once);
  EXPECT_EQ(std::vector<std::string>(list.begin() + 2 + c.count, list.end()), once);
}

// The table has 85 kAlways rows, 11 kFullEdition, 11 kFullSetup and 1 kDemoEdition. That gives 85
// + 11 + 1 = 97, 85 + 1 = 86, 85 + 11 + 11 = 107 and 85 + 11 = 96.
INSTANTIATE_TEST_SUITE_P(Flags, ManifestTest,
                         ::testing::Values(FlagsCase{true, false, 97}, FlagsCase{true, true, 86},
                                           FlagsCase{false, false, 107},
                                           FlagsCase{false, true, 96}));

// Over both editions and both setup sizes the manifest names 108 files; 85 of them in each.
TEST(Manifest, TheEditionsAndSizesName108FilesOf85AreAlwaysThere) {
  std::set<std::string> all;
  for (const bool demo : {true, false}) {
    for (const bool minimum : {true, false}) {
      for (const std::string& e : Manifest(demo, minimum)) all.insert(e);
    }
  }
  EXPECT_EQ(all.size(), 108u);
  // Starts from one combination and keeps only what each of the other three also has. The 86 names
  // shrink to 85 because walk.txt is missing from the full edition.
  std::vector<std::string> always = Manifest(true, true);
  for (const auto& [demo, minimum] :
       {std::pair{true, false}, std::pair{false, false}, std::pair{false, true}}) {
    std::vector<std::string> other = Manifest(demo, minimum);
    std::vector<std::string> kept;
    for (const std::string& e : always) {
      if (std::find(other.begin(), other.end(), e) != other.end()) kept.push_back(e);
    }
    always = kept;
  }
  EXPECT_EQ(always.size(), 85u);
}

struct PositionCase {
  bool isDemo;
  bool minimumSetup;
  std::size_t number;  // counted from 1
  const char* entry;
};

class ManifestPositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(ManifestPositionTest, EntryAtPosition) {
  const PositionCase& c = GetParam();
  const std::vector<std::string> list = Manifest(c.isDemo, c.minimumSetup);
  // Stops the test before the lookup below could read past the end of a list that is too short.
  ASSERT_LE(c.number, list.size());
  EXPECT_EQ(list[c.number - 1], c.entry);
}

// The positions sit mostly at group borders, where a misplaced group shows. walk.txt moves from 69
// to 58 when the 11 music files are left out, and in the full edition globe2.rgn at 31 opens the
// group that a demo lacks.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestPositionTest,
    ::testing::Values(
        PositionCase{true, false, 1, "core.kvd"}, PositionCase{true, false, 9, "bsmw.exe"},
        PositionCase{true, false, 45, "ads\\BILL1.PCX"},
        PositionCase{true, false, 50, "ads\\Bill6.PCX"}, PositionCase{true, false, 69, "walk.txt"},
        PositionCase{true, false, 70, "sfx\\ERECT.sfx"}, PositionCase{true, false, 94, "setup.exe"},
        PositionCase{true, false, 97, "readme.txt"}, PositionCase{true, true, 58, "walk.txt"},
        PositionCase{true, true, 86, "readme.txt"}, PositionCase{false, false, 30, "globe1.rgn"},
        PositionCase{false, false, 31, "globe2.rgn"}, PositionCase{false, false, 107, "readme.txt"},
        PositionCase{false, true, 96, "readme.txt"}));

TEST(Manifest, MinimumSetupHasNoMusicAndFullEditionNoWalkThrough) {
  const auto has = [](const std::vector<std::string>& list, auto pred) {
    return std::any_of(list.begin(), list.end(), pred);
  };
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  const auto isMusic = [](const std::string& e) { return e.rfind("Music\\", 0) == 0; };
  const auto isWalk = [](const std::string& e) { return e == "walk.txt"; };
  EXPECT_FALSE(has(Manifest(true, true), isMusic));
  EXPECT_FALSE(has(Manifest(false, true), isMusic));
  // Guards the two checks above: if the folder were renamed, the predicate would match nothing and
  // they would pass without testing anything.
  EXPECT_TRUE(has(Manifest(true, false), isMusic));
  EXPECT_FALSE(has(Manifest(false, false), isWalk));
  EXPECT_FALSE(has(Manifest(false, true), isWalk));
}

}  // namespace
}  // namespace bsm
