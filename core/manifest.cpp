/*
 * Builds the list of game files for one edition and one setup size from a fixed table of groups.
 * AppendManifest walks the table from top to bottom, asks Applies about each group's condition and
 * adds the whole group or nothing. The table's order is therefore the order of the result.
 */
#include "core/manifest.h"

#include <initializer_list>

namespace bsm {
namespace {

// Edition and setup size are independent: a demo with the full setup gets the music and the
// walk-through, but not the full edition's extra files.
enum class When { Always, FullEditionOnly, FullSetupOnly, DemoEditionOnly };

struct Group {
  When when;
  // Refers to its strings without owning them; they last because the table that initialises it is
  // at namespace scope.
  std::initializer_list<const char*> entries;
};

// The groups in copy order; each is wholly present or wholly absent.
const Group kGroups[] = {
    {When::Always,
     {"core.kvd",     "RIVALS.QMR",  "link.pcx",     "thanks.pcx",  "PNLA.PCX",    "PNLB.PCX",
      "trial.pcx",    "bsm2.fdt",    kGameExe,       "bsmw.ico",    "leave.pcx",   "PLANT07.PCX",
      "GLYPHS1.FDT",  "CHART.PCX",   "guide.pcx",    "scores.pcx",  "storage.pcx", "DEFEAT.PCX",
      "TRADE03.PCX",  "netlink.pcx", "BULLET02.PCX", "TOPMENU.PCX", "INTRO05.PCX", "introb.pcx",
      "SETTINGS.PCX", "COLORS2.PCX", "PDATA01.PCX",  "PNOTE04.PCX", "globe1.wmp",  "globe1.rgn"}},
    {When::FullEditionOnly,
     {"globe2.rgn", "globe2.wmp", "west.wmp", "west.rgn", "east.wmp", "east.rgn", "rndalpha.wmp",
      "rndbeta.wmp", "rndgamma.wmp", "rnddelta.wmp", "rndsigma.wmp"}},
    {When::Always,
     {"zones.rgn", "LAB02.PCX", "QFS.VID", "qfsw.dll", "cfgna.pcx", "cfgnb.pcx", "cfgsc.pcx",
      "LOT03.PCX", "trial.vid", "PATTERN1.PCX", "VICTORY.PCX", "wiretcp.dll", "ANNUAL.PCX",
      "caution.pcx"}},
    {When::Always,
     {"ads\\BILL1.PCX", "ads\\BILL2.PCX", "ads\\BILL3.PCX", "ads\\BILL4.PCX", "ads\\BILL5.PCX",
      "ads\\Bill6.PCX", "ads\\BILL7.PCX", "ads\\BILL8.PCX", "ads\\BILL9.PCX", "ads\\BILL10.PCX",
      "ads\\BILL11.PCX", "ads\\BILL12.PCX", "ads\\BILL13.PCX"}},
    {When::FullSetupOnly,
     {"Music\\brokemus.wav", "Music\\THEMEMUS.WAV", "Music\\TRADEMUS.WAV", "Music\\PLANTMUS.WAV",
      "Music\\LABMUS.WAV", "Music\\LOTMUS.WAV", "Music\\intromus.wav", "Music\\dfeatmus.wav",
      "Music\\victmus.wav", "Music\\slipmus.wav", "Music\\risemus.wav"}},
    {When::DemoEditionOnly, {kWalkThroughFile}},
    {When::Always,
     {"sfx\\ERECT.sfx",    "sfx\\nofunds.sfx", "sfx\\TAP.sfx",      "sfx\\ORDERS.sfx",
      "sfx\\orderse.sfx",  "sfx\\labdone.sfx", "sfx\\plntdone.sfx", "sfx\\sinking.sfx",
      "sfx\\nohq.sfx",     "sfx\\nolot.sfx",   "sfx\\lowcash.sfx",  "sfx\\mktdone.sfx",
      "sfx\\trade.sfx",    "sfx\\tradea.sfx",  "sfx\\note.sfx",     "sfx\\nocash.sfx",
      "sfx\\hiredone.sfx", "sfx\\study.sfx",   "sfx\\selldone.sfx", "sfx\\SOLD.sfx",
      "sfx\\solda.sfx",    "sfx\\lotdone.sfx", "sfx\\dozing.sfx"}},
    {When::Always, {"wireipx.dll", kSetupExe, "LUMNET.PCX", "lumchan.pcx", kReadmeFile}},
};

bool Applies(When when, bool isDemo, bool minimumSetup) {
  switch (when) {
    case When::Always:
      return true;
    case When::FullEditionOnly:
      return !isDemo;
    case When::FullSetupOnly:
      return !minimumSetup;
    case When::DemoEditionOnly:
      return isDemo;
  }
  // Reached only by a value outside the enumeration, which then adds no files.
  return false;
}

}  // namespace

// The unconditional groups hold 85 entries; the full edition adds 11, the full setup 11 and the
// demo 1, so a demo with the full setup has 97. A changed table changes these totals.
void AppendManifest(std::vector<std::string>& list, bool isDemo, bool minimumSetup) {
  for (const Group& group : kGroups) {
    if (!Applies(group.when, isDemo, minimumSetup)) continue;
    // Each entry is copied into a string of its own, so the caller may alter the list without
    // touching the table.
    for (const char* entry : group.entries) list.emplace_back(entry);
  }
}

std::vector<std::string> Manifest(bool isDemo, bool minimumSetup) {
  std::vector<std::string> list;
  AppendManifest(list, isDemo, minimumSetup);
  return list;
}

}  // namespace bsm
