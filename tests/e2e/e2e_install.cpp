// The install end to end: the real setup.exe started from the sample CD (working directory D:\)
// as a player starts it, driven through the destination dialog and the copy dialog, and what
// it leaves on the disk, in the registry and in the Start menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e_gtest.h"
#include "install_walk.h"
#include "install/filecopy_ids.h"
#include "install/installdir_ids.h"
#include "core/manifest.h"
#include "menu/install_ids.h"
#include "tools/uidriver/uidriver.h"

namespace {

namespace ui = bsm::ui;
using namespace e2e;  // the program's texts

constexpr DWORD kWaitMs = 60000;

const bool kIsDemo = !IsFullEdition();
const std::string kGameName = GameName(kIsDemo);

constexpr char kInstallDir[] = "c:\\Program Files\\Bsm\\";

// A file of the CD that a test hides, to make its copy fail.
constexpr char kHiddenEntry[] = "ads\\BILL1.PCX";

ui::MessageBoxInfo NeedBox(DWORD pid, const std::string& what) {
  auto box = ui::WaitForMessageBox(pid, kWaitMs);
  if (!box) throw std::runtime_error("no message box: " + what);
  return *box;
}

// Answers a message box. A click can be lost while the shell window that an install opens
// takes the focus (the button lets go of the mouse before the release): it is then repeated.
bool Answer(const ui::MessageBoxInfo& box, int buttonId) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (!IsWindow(box.hwnd) || !IsWindowVisible(box.hwnd)) return true;
    if (ui::AnswerMessageBox(box, buttonId, 3000)) return true;
  }
  return false;
}

// The editor in the system folder, by its full path, as the readme links must name it.
std::string SystemEditor() {
  char folder[MAX_PATH] = "";
  GetSystemDirectoryA(folder, MAX_PATH);
  return std::string(folder) + "\\notepad.exe";
}

class Install : public ::testing::Test {
 protected:
  // Each test starts from a clean machine and the CD as laid out (CleanMachine restores what
  // a test before may have changed on it, killed or not).
  void SetUp() override {
    CleanMachine();
    CleanTinyDrive();
    PutSetupOnCd();
  }

  void TearDown() override {
    for (const e2e::InstallWalk& walk : walks_) walk.Process().Kill();
    CleanMachine();
    CleanTinyDrive();
  }

  static void CleanTinyDrive() {
    const std::string tiny = TinyDriveRoot();
    if (!tiny.empty()) RemoveTree(tiny + "Bsm");
  }

  // The shell's window on the group that a run made: it must show, and goes again.
  static void ExpectGroupWindowClosed() {
    EXPECT_TRUE(CloseGroupWindow(kIsDemo, kWaitMs))
        << "the shell never showed the group, or it did not close";
  }

  // A walk of an install: setup.exe started from the CD, as autorun or a player starts it.
  e2e::InstallWalk& StartWalk() {
    walks_.emplace_back(e2e::kCdRoot, kWaitMs);
    pid_ = walks_.back().Pid();
    return walks_.back();
  }
  const ui::Process& Current() const { return walks_.back().Process(); }

  // OK in the destination dialog; the copy dialog it opens.
  static HWND ConfirmDestination(e2e::InstallWalk& walk) {
    walk.Confirm();
    return walk.WaitForCopyDialog();
  }

  // Nothing of an install is on the machine.
  static void ExpectNothingInstalled() {
    EXPECT_FALSE(e2e::DirExists(kInstallDir));
    EXPECT_FALSE(e2e::RecordExists());
    EXPECT_FALSE(e2e::DirExists(e2e::GroupFolder(kIsDemo)));
  }

  // The record's values, with their types, after a run into kInstallDir that copied `copied`
  // (manifest entries) and nothing else: the system's list shows the installed program's icon,
  // the version and maker of its version resource, the folder, the kilobytes copied, and offers
  // neither Modify nor Repair.
  static void ExpectRecordForCopies(const std::vector<std::string>& copied) {
    const std::string key = e2e::kProductKey;
    EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, key),
              (std::vector<std::string>{"DisplayIcon", "DisplayName", "DisplayVersion",
                                        "EstimatedSize", "InstallLocation", "NoModify", "NoRepair",
                                        "Publisher", "UninstallString"}));
    for (const char* name : {"UninstallString", "DisplayName", "DisplayIcon", "DisplayVersion",
                             "Publisher", "InstallLocation"}) {
      EXPECT_EQ(e2e::ValueType(HKEY_LOCAL_MACHINE, key, name), static_cast<DWORD>(REG_SZ)) << name;
    }
    for (const char* name : {"EstimatedSize", "NoModify", "NoRepair"}) {
      EXPECT_EQ(e2e::ValueType(HKEY_LOCAL_MACHINE, key, name), static_cast<DWORD>(REG_DWORD))
          << name;
    }
    const std::string program = std::string(kInstallDir) + "setup.exe";
    EXPECT_EQ(e2e::ReadStringValue(HKEY_LOCAL_MACHINE, key, "DisplayName"), kDisplayName);
    EXPECT_EQ(e2e::ReadStringValue(HKEY_LOCAL_MACHINE, key, "DisplayIcon"), program + ",0");
    const auto version = e2e::VersionText(program, "ProductVersion");
    const auto maker = e2e::VersionText(program, "CompanyName");
    ASSERT_TRUE(version && maker) << "the installed setup.exe has no version resource";
    EXPECT_FALSE(version->empty());
    EXPECT_EQ(e2e::ReadStringValue(HKEY_LOCAL_MACHINE, key, "DisplayVersion"), *version);
    EXPECT_EQ(e2e::ReadStringValue(HKEY_LOCAL_MACHINE, key, "Publisher"), *maker);
    EXPECT_EQ(*maker, "Quillfield Systems");
    EXPECT_EQ(e2e::ReadStringValue(HKEY_LOCAL_MACHINE, key, "InstallLocation"),
              "c:\\Program Files\\Bsm");
    std::int64_t bytes = 0;
    for (const std::string& entry : copied) bytes += e2e::FileSize(kInstallDir + entry);
    EXPECT_EQ(e2e::ReadDwordValue(HKEY_LOCAL_MACHINE, key, "EstimatedSize"),
              static_cast<DWORD>((bytes + 1023) / 1024))
        << bytes << " bytes copied";
    EXPECT_EQ(e2e::ReadDwordValue(HKEY_LOCAL_MACHINE, key, "NoModify"), 1u);
    EXPECT_EQ(e2e::ReadDwordValue(HKEY_LOCAL_MACHINE, key, "NoRepair"), 1u);
  }

  std::deque<e2e::InstallWalk> walks_;
  DWORD pid_ = 0;
};

// ---------------------------------------------------------------------------------------------
// A whole install into the default destination, for each setup size the edition offers.

struct SetupSize {
  const char* name;
  bool minimum;
  size_t files;
};

class WholeInstall : public Install, public ::testing::WithParamInterface<SetupSize> {};

TEST_P(WholeInstall, LeavesEveryFileFolderShortcutAndTheRecord) {
  const SetupSize size = GetParam();
  const std::vector<std::string> entries = bsm::Manifest(kIsDemo, size.minimum);
  ASSERT_EQ(entries.size(), size.files);
  // A read-only file on the CD must arrive with the archive attribute alone.
  MakeReadOnlyOnCd("readme.txt");

  e2e::InstallWalk& walk = StartWalk();
  HWND menuWindow = walk.Menu();
  HWND destination = walk.OpenDestination();

  // The dialog as it first shows: the default path with the lower-case c that choosing drive C
  // in the drive box puts there, drive C selected, the size choice only in the full edition.
  HWND edit = ui::Control(destination, ids::GetInstallDirs::Destination);
  HWND drives = ui::Control(destination, ids::GetInstallDirs::DriveComboBox);
  HWND minimum = ui::Control(destination, ids::GetInstallDirs::MinimumInstall);
  HWND full = ui::Control(destination, ids::GetInstallDirs::FullInstall);
  EXPECT_EQ(ui::Text(edit), kDefaultDestination);
  EXPECT_EQ(ui::ComboText(drives).substr(0, 2), "c:");
  EXPECT_EQ(ui::IsVisible(minimum), !kIsDemo);
  EXPECT_EQ(ui::IsVisible(full), !kIsDemo);
  EXPECT_TRUE(ui::IsChecked(full));
  EXPECT_FALSE(ui::IsChecked(minimum));
  if (size.minimum) {
    ui::ClickButton(minimum);
    ASSERT_TRUE(ui::IsChecked(minimum));
    ASSERT_FALSE(ui::IsChecked(full));
  }

  HWND copyDlg = ConfirmDestination(walk);
  walk.WaitForEnd();
  EXPECT_EQ(ui::Text(ui::Control(copyDlg, ids::CopyDlg::FileName)), kSucceeded);
  EXPECT_FALSE(ui::IsVisible(ui::Control(copyDlg, ids::CopyDlg::Label1)));
  EXPECT_EQ(ui::ProgressPos(ui::Control(copyDlg, ids::CopyDlg::ProgressBar)), 100);
  // The shell shows the new group in a window of its own.
  ExpectGroupWindowClosed();

  // Every manifest file, byte for byte, with the manifest's letter case and the archive
  // attribute alone; no other file.
  EXPECT_EQ(e2e::ListFiles(kInstallDir), OnDisk(entries));
  for (const std::string& entry : entries) {
    const std::string target = kInstallDir + entry;
    EXPECT_EQ(e2e::Attributes(target), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE)) << entry;
    EXPECT_TRUE(e2e::ReadWholeFile(target) == e2e::ReadWholeFile(std::string(e2e::kCdRoot) + entry))
        << entry << " differs from the CD's";
  }
  const std::vector<std::string> folders = size.minimum
                                               ? std::vector<std::string>{"Ads", "sfx"}
                                               : std::vector<std::string>{"Ads", "Music", "sfx"};
  EXPECT_EQ(e2e::ListDirs(kInstallDir), folders);

  // The record: the quoted uninstall command and the name, what Add/Remove Programs shows
  // beside them, nothing else.
  EXPECT_EQ(SubkeyCount(HKEY_LOCAL_MACHINE, e2e::kProductKey), 0u);
  EXPECT_EQ(e2e::ReadStringValue(HKEY_LOCAL_MACHINE, e2e::kProductKey, "UninstallString"),
            "\"c:\\Program Files\\Bsm\\setup.exe\" /u");
  ExpectRecordForCopies(entries);

  // The group: four shell links and the internet shortcut, nothing else.
  const std::string group = e2e::GroupFolder(kIsDemo);
  EXPECT_EQ(e2e::ListFiles(group), GroupEntryNames(kIsDemo));
  struct Link {
    std::string file, target, arguments, description;
  };
  const std::vector<Link> links = {
      {kGameName + ".lnk", std::string(kInstallDir) + "bsmw.exe", "", kGameName},
      {"Uninstall.lnk", std::string(kInstallDir) + "setup.exe", "/u", "Uninstall"},
      {"readme.lnk", SystemEditor(), "readme.txt", "Readme"},
      {"Walk Through.lnk", SystemEditor(), "walk.txt", "Walk Through"},
  };
  for (const Link& want : links) {
    SCOPED_TRACE(want.file);
    const auto got = e2e::ReadShellLink(group + "\\" + want.file);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->target, want.target);
    EXPECT_EQ(got->arguments, want.arguments);
    EXPECT_EQ(got->workingDir, kInstallDir);
    EXPECT_EQ(got->description, want.description);
  }
  EXPECT_EQ(e2e::ReadWholeFile(group + "\\" + kInternetShortcutFile),
            std::string("[InternetShortCut]\r\nURL=") + kMakerWebSite + "\r\n");

  // Back at the menu, which keeps its install face until the next start; then Exit ends with 0.
  walk.CloseCopyDialog();
  EXPECT_EQ(ui::Text(ui::Control(menuWindow, ids::InstallForm::Label1)), kInstallItem);
  EXPECT_EQ(ui::Text(menuWindow), kMenuCaption);
  EXPECT_EQ(walk.Exit(), 0u);

  // The next start finds the record.
  e2e::InstallWalk& again = StartWalk();
  HWND item = ui::Control(again.Menu(), ids::InstallForm::Label1);
  EXPECT_TRUE(ui::WaitUntil([&] { return ui::Text(item) == kPlayItem; }, kWaitMs))
      << ui::Text(item);
  EXPECT_EQ(again.Exit(), 0u);
}

std::vector<SetupSize> SizesOfThisEdition() {
  // The demo hides the choice and always takes the full setup.
  if (kIsDemo) return {{"FullSetup", false, 97}};
  return {{"FullSetup", false, 107}, {"MinimumSetup", true, 96}};
}

INSTANTIATE_TEST_SUITE_P(Sizes, WholeInstall, ::testing::ValuesIn(SizesOfThisEdition()),
                         [](const ::testing::TestParamInfo<SetupSize>& info) {
                           return info.param.name;
                         });

// ---------------------------------------------------------------------------------------------
// The destination dialog.

// The drive box puts the chosen drive's letter in place of the path's first character, and
// only when the drive changes; each showing selects drive C again.
TEST_F(Install, DriveBoxReplacesTheFirstLetterOnlyWhenTheDriveChanges) {
  struct Step {
    const char* typed;  // put into the edit first; null: leave it
    const char* drive;
    const char* expected;
  };
  const Step steps[] = {
      {nullptr, "e:", "e:\\Program Files\\Bsm"},
      {"D:\\Games\\Bsm", "e:", "D:\\Games\\Bsm"},  // e: is selected already: nothing happens
      {nullptr, "c:", "c:\\Games\\Bsm"},
      {"Games\\Bsm", "d:", "dames\\Bsm"},  // the first character goes, whatever it is
      {nullptr, "e:", "eames\\Bsm"},
  };
  e2e::InstallWalk& walk = StartWalk();
  HWND destination = walk.OpenDestination();
  HWND edit = ui::Control(destination, ids::GetInstallDirs::Destination);
  HWND drives = ui::Control(destination, ids::GetInstallDirs::DriveComboBox);
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string("typed ") + (s.typed ? s.typed : "nothing") + ", chose " + s.drive);
    if (s.typed) ui::SetEditText(edit, s.typed);
    ui::SelectComboItem(drives, s.drive);
    EXPECT_EQ(ui::ComboText(drives).substr(0, 2), s.drive);
    EXPECT_EQ(ui::Text(edit), s.expected);
  }

  // Cancel, and the next showing begins with a lower-case c again, the rest as left.
  ui::ClickButton(ui::Control(destination, ids::GetInstallDirs::Button2));
  const auto question = NeedBox(pid_, "the abort question");
  EXPECT_EQ(question.text, kAbortQuestion);
  ASSERT_TRUE(Answer(question, IDYES));
  destination = walk.OpenDestination();
  EXPECT_EQ(ui::Text(edit), "cames\\Bsm");
  EXPECT_EQ(ui::ComboText(drives).substr(0, 2), "c:");
  ui::Close(destination);
  ASSERT_TRUE(Answer(NeedBox(pid_, "the abort question"), IDNO));
  EXPECT_EQ(walk.Exit(), 0u);
  ExpectNothingInstalled();
}

// The keyboard in the destination dialog (full edition, where the setup size is offered): Tab
// goes round in tab order and enters the pair of setup-size buttons at the checked one only, as
// focusing the other from the keyboard would check it; so Tab never changes the setup size. The
// arrow keys move between the two and choose.
TEST_F(Install, TabNeverChangesTheSetupSizeAndTheArrowsChooseIt) {
  if (kIsDemo) GTEST_SKIP() << "the demo edition offers no setup size";
  e2e::InstallWalk& walk = StartWalk();
  HWND destination = walk.OpenDestination();
  namespace id = ids::GetInstallDirs;
  HWND minimum = ui::Control(destination, id::MinimumInstall);
  HWND full = ui::Control(destination, id::FullInstall);
  auto focus = [&] {
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    return GetGUIThreadInfo(GetWindowThreadProcessId(destination, nullptr), &gui) ? gui.hwndFocus
                                                                                  : nullptr;
  };
  // A key on the focused control; the control that has the focus afterwards.
  auto press = [&](WORD key) {
    HWND before = focus();
    ui::PressKey(key, before);
    ui::WaitUntil([&] { return focus() != before; }, 5000);
    return focus();
  };
  ASSERT_TRUE(
      ui::WaitUntil([&] { return focus() == ui::Control(destination, id::Destination); }, kWaitMs));

  const HWND round[] = {
      ui::Control(destination, id::OKButton), ui::Control(destination, id::Button2),
      ui::Control(destination, id::DriveComboBox), full, ui::Control(destination, id::Destination)};
  for (int lap = 0; lap < 2; ++lap) {
    for (HWND expected : round) {
      EXPECT_EQ(press(VK_TAB), expected) << "lap " << lap;
      EXPECT_TRUE(ui::IsChecked(full));
      EXPECT_FALSE(ui::IsChecked(minimum));
    }
  }

  // From the checked button an arrow moves to the other and checks it; Tab then comes back to
  // the group at that one.
  ASSERT_EQ(press(VK_TAB), round[0]);
  ASSERT_EQ(press(VK_TAB), round[1]);
  ASSERT_EQ(press(VK_TAB), round[2]);
  ASSERT_EQ(press(VK_TAB), full);
  EXPECT_EQ(press(VK_DOWN), minimum);
  EXPECT_TRUE(ui::IsChecked(minimum));
  EXPECT_FALSE(ui::IsChecked(full));
  const HWND secondRound[] = {round[4], round[0], round[1], round[2], minimum};
  for (HWND expected : secondRound) {
    EXPECT_EQ(press(VK_TAB), expected);
    EXPECT_TRUE(ui::IsChecked(minimum));
    EXPECT_FALSE(ui::IsChecked(full));
  }
  EXPECT_EQ(press(VK_UP), full);
  EXPECT_TRUE(ui::IsChecked(full));

  ui::ClickButton(ui::Control(destination, id::Button2));
  ASSERT_TRUE(Answer(NeedBox(pid_, "the abort question"), IDYES));
  EXPECT_EQ(walk.Exit(), 0u);
  ExpectNothingInstalled();
}

// The accelerators of the destination dialog: Alt with a label's letter focuses the control the
// label names; Alt with a setup size's letter focuses and chooses it, and so does the plain
// letter while the focus is on a control that takes no characters (a button).
TEST_F(Install, AcceleratorsFocusTheNamedControlsAndChooseTheSetupSize) {
  e2e::InstallWalk& walk = StartWalk();
  HWND destination = walk.OpenDestination();
  namespace id = ids::GetInstallDirs;
  auto focus = [&] {
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    return GetGUIThreadInfo(GetWindowThreadProcessId(destination, nullptr), &gui) ? gui.hwndFocus
                                                                                  : nullptr;
  };
  auto focusIs = [&](int control) {
    return ui::WaitUntil([&] { return focus() == ui::Control(destination, control); }, 5000);
  };
  ASSERT_TRUE(focusIs(id::Destination));
  ui::BringToFront(destination);
  ui::PressKeys({VK_MENU, 'D'});
  EXPECT_TRUE(focusIs(id::DriveComboBox)) << "Alt+D";
  ui::PressKeys({VK_MENU, 'B'});
  EXPECT_TRUE(focusIs(id::Destination)) << "Alt+B";
  if (!kIsDemo) {
    HWND minimum = ui::Control(destination, id::MinimumInstall);
    HWND full = ui::Control(destination, id::FullInstall);
    ui::PressKeys({VK_MENU, 'M'});
    EXPECT_TRUE(focusIs(id::MinimumInstall)) << "Alt+M";
    EXPECT_TRUE(ui::IsChecked(minimum));
    EXPECT_FALSE(ui::IsChecked(full));
    HWND ok = ui::Control(destination, id::OKButton);
    ui::PressKey(VK_TAB, minimum);  // round to the OK button
    ASSERT_TRUE(focusIs(id::Destination));
    ui::PressKey(VK_TAB, focus());
    ASSERT_TRUE(focusIs(id::OKButton));
    ui::PressKey('F', ok);
    EXPECT_TRUE(focusIs(id::FullInstall)) << "F on the OK button";
    EXPECT_TRUE(ui::IsChecked(full));
    EXPECT_FALSE(ui::IsChecked(minimum));
  }
  ui::ClickButton(ui::Control(destination, id::Button2));
  ASSERT_TRUE(Answer(NeedBox(pid_, "the abort question"), IDYES));
  EXPECT_EQ(walk.Exit(), 0u);
  ExpectNothingInstalled();
}

// Cancel or the close box, then either answer to "Are you sure you want to abort?": the menu
// is back and nothing is written. Each way is taken in one run of the program.
TEST_F(Install, CancelAsksWhetherToAbortAndWritesNothing) {
  struct Way {
    const char* name;
    bool closeBox;
    int answer;
  };
  const Way ways[] = {
      {"Cancel, Yes", false, IDYES},
      {"Cancel, No", false, IDNO},
      {"close box, Yes", true, IDYES},
      {"close box, No", true, IDNO},
  };
  e2e::InstallWalk& walk = StartWalk();
  HWND menuWindow = walk.Menu();
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    HWND destination = walk.OpenDestination();
    if (way.closeBox) {
      ui::Close(destination);
    } else {
      ui::ClickButton(ui::Control(destination, ids::GetInstallDirs::Button2));
    }
    const auto question = NeedBox(pid_, "the abort question");
    EXPECT_EQ(question.caption, kConfirmCaption);
    EXPECT_EQ(question.text, kAbortQuestion);
    EXPECT_EQ(question.buttonIds, (std::vector<int>{IDYES, IDNO}));
    ASSERT_TRUE(Answer(question, way.answer));
    EXPECT_TRUE(ui::WaitForWindowGone(destination, kWaitMs));
    EXPECT_TRUE(ui::WaitUntil([&] { return ui::IsEnabled(menuWindow); }, kWaitMs));
    for (HWND w : ui::FindWindows(pid_)) EXPECT_NE(ui::Text(w), kCopyCaption);
    ExpectNothingInstalled();
  }
  EXPECT_EQ(walk.Exit(), 0u);
}

// An emptied destination starts no run: a message asks for one and the menu is back.
TEST_F(Install, EmptyDestinationStartsNoRun) {
  e2e::InstallWalk& walk = StartWalk();
  HWND menuWindow = walk.Menu();
  HWND destination = walk.OpenDestination();
  ui::SetEditText(ui::Control(destination, ids::GetInstallDirs::Destination), "");
  ui::ClickButton(ui::Control(destination, ids::GetInstallDirs::OKButton));
  const auto box = NeedBox(pid_, "the missing-destination message");
  EXPECT_EQ(box.caption, kErrorCaption);
  EXPECT_EQ(box.text, kNeedDestination);
  EXPECT_EQ(box.buttonIds, std::vector<int>{IDOK});
  ASSERT_TRUE(Answer(box, IDOK));
  EXPECT_TRUE(ui::WaitUntil([&] { return ui::IsEnabled(menuWindow); }, kWaitMs));
  for (HWND w : ui::FindWindows(pid_)) {
    EXPECT_NE(ui::Text(w), kCopyCaption);
    EXPECT_NE(ui::Text(w), kDestinationCaption);
  }
  ExpectNothingInstalled();
  EXPECT_EQ(walk.Exit(), 0u);
}

// ---------------------------------------------------------------------------------------------
// The copy dialog while it works.

// The run holds the program's thread, so a close asked for while it copies is taken only when
// the run is over: the install is complete all the same, and the dialog then goes. The first
// file is made big, so that the copy is still at it when the close comes, and seen to be.
TEST_F(Install, ClosingTheCopyDialogWhileItCopiesLetsTheRunFinish) {
  constexpr std::int64_t kBig = 256ll * 1024 * 1024;
  const std::string first = bsm::Manifest(kIsDemo, false).front();
  GrowOnCd(first, kBig);
  const std::string target = kInstallDir + first;

  e2e::InstallWalk& walk = StartWalk();
  HWND menuWindow = walk.Menu();
  walk.OpenDestination();
  HWND copyDlg = ConfirmDestination(walk);
  HWND fileName = ui::Control(copyDlg, ids::CopyDlg::FileName);
  ASSERT_TRUE(ui::WaitUntil([&] { return ui::Text(fileName) == first; }, kWaitMs))
      << "the run never showed its first file";
  ui::Close(copyDlg);
  // Asked while the first file was still being copied: the run was still at it afterwards.
  EXPECT_EQ(ui::Text(fileName), first);
  EXPECT_LT(FileSize(target), kBig) << "the copy was over before the close was asked for";

  EXPECT_TRUE(ui::WaitForWindowGone(copyDlg, kWaitMs));
  EXPECT_EQ(ListFiles(kInstallDir), OnDisk(bsm::Manifest(kIsDemo, false)));
  EXPECT_EQ(FileSize(target), kBig);
  EXPECT_TRUE(RecordExists());
  EXPECT_EQ(ListFiles(GroupFolder(kIsDemo)), GroupEntryNames(kIsDemo));
  ExpectGroupWindowClosed();
  EXPECT_TRUE(ui::WaitUntil([&] { return ui::IsEnabled(menuWindow); }, kWaitMs));
  EXPECT_EQ(walk.Exit(), 0u);
}

// A big file late in the list, after a quick burst of small ones: the copy dialog names it
// for as long as it is being copied, not a small file before it whose name was painted last.
// The name is set before the copy makes the target, so every look while the target is
// part-way must read it.
TEST_F(Install, BigFileAfterManySmallOnesIsNamedWhileItIsCopied) {
  constexpr std::int64_t kBig = 256ll * 1024 * 1024;
  const std::vector<std::string> entries = bsm::Manifest(kIsDemo, false);
  ASSERT_GE(entries.size(), 50u);
  const std::string big = entries[entries.size() - 2];
  GrowOnCd(big, kBig);
  const std::string target = kInstallDir + big;

  e2e::InstallWalk& walk = StartWalk();
  walk.OpenDestination();
  HWND copyDlg = ConfirmDestination(walk);
  HWND fileName = ui::Control(copyDlg, ids::CopyDlg::FileName);
  ASSERT_TRUE(ui::WaitUntil([&] { return FileSize(target) >= 0; }, kWaitMs))
      << "the run never began " << big;
  int looks = 0;
  std::vector<std::string> otherNames;
  for (std::int64_t size = FileSize(target); size >= 0 && size < kBig; size = FileSize(target)) {
    const std::string shown = ui::Text(fileName);
    // The size again: a name read after the copy was over tells nothing.
    if (FileSize(target) >= kBig) break;
    ++looks;
    if (shown != big) otherNames.push_back(shown);
    Sleep(1);
  }
  EXPECT_GT(looks, 0) << "the big copy was over before it could be looked at";
  EXPECT_TRUE(otherNames.empty()) << "while " << big << " was copied the dialog named "
                                  << otherNames.front() << " (" << otherNames.size() << " of "
                                  << looks << " looks)";

  walk.WaitForEnd();
  EXPECT_EQ(ListFiles(kInstallDir), OnDisk(entries));
  EXPECT_EQ(FileSize(target), kBig);
  ExpectGroupWindowClosed();
  walk.CloseCopyDialog();
  EXPECT_EQ(walk.Exit(), 0u);
}

// A slow CD (the bench's L:, read at 1 MB/s): while the copy takes many seconds the copy
// dialog stays alive. It is never reported hung (the system's test: its thread has not read
// its queue for 5 s, after which Windows ghosts it as "(Not Responding)"), it answers a message
// within a second, names the file being copied, and moves when asked to. The CD holds a byte
// of each file but one, which is big enough to take well over 5 s.
TEST_F(Install, SlowCdKeepsTheCopyDialogAlive) {
  const std::string slow = Env("BSM_SLOW_DRIVE");
  if (slow.empty()) {
    if (StrictSetUp()) FAIL() << "the bench has no slow drive (BSM_SLOW_DRIVE), which it must";
    GTEST_SKIP() << "the bench has no slow drive (bindfs and root are needed)";
  }
  const std::string cd = slow + ":\\";
  constexpr std::int64_t kBig = 8ll * 1024 * 1024;
  const std::vector<std::string> entries = bsm::Manifest(kIsDemo, false);
  const std::string big = entries[entries.size() / 2];
  struct SlowCd {
    std::string root;
    ~SlowCd() {
      for (const std::string& d : ListDirs(root)) RemoveTree(root + d);
      for (const std::string& f : ListFilesHere(root)) DeleteFileA((root + f).c_str());
    }
  } slowCd{cd};
  for (const std::string& e : entries) {
    const size_t slash = e.find_last_of('\\');
    if (slash != std::string::npos) MakeDirs(cd + e.substr(0, slash));
    WriteWholeFile(cd + e, e == big ? std::string(kBig, 'b') : std::string(1, 'b'));
  }
  // The program is one of the entries: the real one in its place.
  ASSERT_TRUE(CopyFileA(SetupUnderTest().c_str(), (cd + "setup.exe").c_str(), FALSE));
  const std::string target = kInstallDir + big;

  walks_.emplace_back(cd, kWaitMs);
  e2e::InstallWalk& walk = walks_.back();
  walk.OpenDestination();
  HWND copyDlg = ConfirmDestination(walk);
  HWND fileName = ui::Control(copyDlg, ids::CopyDlg::FileName);
  ASSERT_TRUE(ui::WaitUntil([&] { return FileSize(target) >= 0; }, kWaitMs))
      << "the run never began " << big;

  // Asked to move while the big file is copied: it is there at once.
  RECT before = {};
  GetWindowRect(copyDlg, &before);
  SetWindowPos(copyDlg, nullptr, before.left + 40, before.top + 30, 0, 0,
               SWP_ASYNCWINDOWPOS | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const bool moved = ui::WaitUntil(
      [&] {
        RECT now = {};
        GetWindowRect(copyDlg, &now);
        return now.left == before.left + 40 && now.top == before.top + 30;
      },
      2000);
  const bool movedWhileCopying = FileSize(target) < kBig;
  EXPECT_TRUE(moved && movedWhileCopying) << "the copy dialog did not move while it copied";

  // Looked at every 200 ms until the big file is whole.
  int looks = 0, hung = 0, unanswered = 0;
  std::vector<std::string> otherNames;
  const DWORD start = GetTickCount();
  while (FileSize(target) < kBig && GetTickCount() - start < kWaitMs) {
    ++looks;
    if (IsHungAppWindow(copyDlg)) ++hung;
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(copyDlg, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result)) ++unanswered;
    const std::string shown = ui::Text(fileName);
    if (FileSize(target) < kBig && shown != big) otherNames.push_back(shown);
    Sleep(200);
  }
  const DWORD copyMs = GetTickCount() - start;
  EXPECT_GT(copyMs, 5000u) << "the slow copy was over too soon to show a hung window";
  EXPECT_EQ(hung, 0) << "reported hung at " << hung << " of " << looks << " looks";
  EXPECT_EQ(unanswered, 0) << "no answer within a second at " << unanswered << " of " << looks
                           << " looks";
  EXPECT_TRUE(otherNames.empty()) << "while " << big << " was copied the dialog named "
                                  << otherNames.front();

  walk.WaitForEnd();
  EXPECT_EQ(ui::Text(fileName), kSucceeded);
  EXPECT_EQ(ListFiles(kInstallDir), OnDisk(entries));
  EXPECT_EQ(FileSize(target), kBig);
  EXPECT_TRUE(RecordExists());
  ExpectGroupWindowClosed();
  walk.CloseCopyDialog();
  EXPECT_EQ(walk.Exit(), 0u);
}

// A file that cannot be copied: the Error box with Abort, Retry and Ignore, and what each
// answer leads to.
TEST_F(Install, CopyFailureAbortUndoesTheRun) {
  // A file of the player's and one from an earlier install in the destination: not this
  // run's, so they stay.
  e2e::MakeDirs("c:\\Program Files\\Bsm");
  e2e::WriteWholeFile(std::string(kInstallDir) + "saved.dat", "the player's");
  e2e::WriteWholeFile(std::string(kInstallDir) + "CORE.KVD", "an earlier install's");
  HideOnCd(kHiddenEntry);

  e2e::InstallWalk& walk = StartWalk();
  walk.OpenDestination();
  HWND copyDlg = ConfirmDestination(walk);
  const auto box = NeedBox(pid_, "the copy error");
  EXPECT_EQ(box.caption, kErrorCaption);
  EXPECT_EQ(box.text, CopyErrorText(std::string(kCdRoot) + kHiddenEntry,
                                    kInstallDir + std::string(kHiddenEntry), ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(box.buttonIds, (std::vector<int>{IDABORT, IDRETRY, IDIGNORE}));
  EXPECT_EQ(ui::Text(ui::Control(copyDlg, ids::CopyDlg::FileName)), kHiddenEntry);
  ASSERT_TRUE(Answer(box, IDABORT));

  walk.WaitForEnd();
  EXPECT_EQ(ui::Text(ui::Control(copyDlg, ids::CopyDlg::FileName)), kAborted);
  EXPECT_FALSE(ui::IsVisible(ui::Control(copyDlg, ids::CopyDlg::Label1)));
  // The files copied before the failure and the folders this run made are gone.
  EXPECT_EQ(e2e::ListFiles(kInstallDir), (std::vector<std::string>{"CORE.KVD", "saved.dat"}));
  EXPECT_EQ(e2e::ListDirs(kInstallDir), std::vector<std::string>{});
  EXPECT_FALSE(e2e::RecordExists());
  EXPECT_FALSE(e2e::DirExists(e2e::GroupFolder(kIsDemo)));
  walk.CloseCopyDialog();
  EXPECT_EQ(walk.Exit(), 0u);
}

TEST_F(Install, CopyFailureRetryCopiesTheFileOnceItIsBack) {
  HideOnCd(kHiddenEntry);
  e2e::InstallWalk& walk = StartWalk();
  walk.OpenDestination();
  HWND copyDlg = ConfirmDestination(walk);
  // Retry while the file is still missing asks again.
  const auto first = NeedBox(pid_, "the copy error");
  ASSERT_TRUE(Answer(first, IDRETRY));
  const auto second = NeedBox(pid_, "the copy error after a retry");
  EXPECT_EQ(second.text, first.text);
  PutBackOnCd(kHiddenEntry);
  ASSERT_TRUE(Answer(second, IDRETRY));

  walk.WaitForEnd();
  EXPECT_EQ(ui::Text(ui::Control(copyDlg, ids::CopyDlg::FileName)), kSucceeded);
  EXPECT_EQ(e2e::ListFiles(kInstallDir), OnDisk(bsm::Manifest(kIsDemo, false)));
  EXPECT_TRUE(e2e::ReadWholeFile(std::string(kInstallDir) + kHiddenEntry) ==
              e2e::ReadWholeFile(std::string(e2e::kCdRoot) + kHiddenEntry));
  EXPECT_TRUE(e2e::RecordExists());
  ExpectGroupWindowClosed();
  walk.CloseCopyDialog();
  EXPECT_EQ(walk.Exit(), 0u);
}

TEST_F(Install, CopyFailureIgnoreFinishesIncompleteAndListsTheFile) {
  HideOnCd(kHiddenEntry);
  e2e::InstallWalk& walk = StartWalk();
  walk.OpenDestination();
  HWND copyDlg = ConfirmDestination(walk);
  ASSERT_TRUE(Answer(NeedBox(pid_, "the copy error"), IDIGNORE));

  const auto list = NeedBox(pid_, "the list of files not copied");
  EXPECT_EQ(list.caption, kWarningCaption);
  EXPECT_EQ(list.text, std::string(kNotCopiedHead) + "\n" + kInstallDir + kHiddenEntry);
  EXPECT_EQ(list.buttonIds, std::vector<int>{IDOK});
  ASSERT_TRUE(Answer(list, IDOK));

  walk.WaitForEnd();
  EXPECT_EQ(ui::Text(ui::Control(copyDlg, ids::CopyDlg::FileName)), kIncomplete);
  EXPECT_EQ(ui::ProgressPos(ui::Control(copyDlg, ids::CopyDlg::ProgressBar)), 100);
  // Everything else is there, with the shortcuts and the record, so the player can uninstall.
  std::vector<std::string> expected = bsm::Manifest(kIsDemo, false);
  expected.erase(std::find(expected.begin(), expected.end(), kHiddenEntry));
  EXPECT_EQ(e2e::ListFiles(kInstallDir), OnDisk(expected));
  EXPECT_TRUE(e2e::RecordExists());
  // The size the system shows is what was copied: without the file left out.
  ExpectRecordForCopies(expected);
  EXPECT_EQ(e2e::ListFiles(e2e::GroupFolder(kIsDemo)), GroupEntryNames(kIsDemo));
  ExpectGroupWindowClosed();
  walk.CloseCopyDialog();
  EXPECT_EQ(walk.Exit(), 0u);
}

// A second install in the same run of the program starts from the dialog's first look:
// "Copying:" shown and OK disabled while it copies, as in the first.
TEST_F(Install, SecondInstallInOneRunLooksLikeTheFirst) {
  e2e::InstallWalk& walk = StartWalk();
  walk.OpenDestination();
  HWND copyDlg = ConfirmDestination(walk);
  walk.WaitForEnd();
  ASSERT_EQ(ui::Text(ui::Control(copyDlg, ids::CopyDlg::FileName)), kSucceeded);
  ExpectGroupWindowClosed();
  walk.CloseCopyDialog();

  // The copy error holds the second run half-way, where the dialog can be looked at.
  HideOnCd(kHiddenEntry);
  walk.OpenDestination();
  copyDlg = ConfirmDestination(walk);
  const auto box = NeedBox(pid_, "the copy error in the second run");
  EXPECT_TRUE(ui::IsVisible(ui::Control(copyDlg, ids::CopyDlg::Label1)));
  EXPECT_FALSE(ui::IsEnabled(ui::Control(copyDlg, ids::CopyDlg::DoneBtn)));
  EXPECT_EQ(ui::Text(ui::Control(copyDlg, ids::CopyDlg::FileName)), kHiddenEntry);
  EXPECT_LT(ui::ProgressPos(ui::Control(copyDlg, ids::CopyDlg::ProgressBar)), 100);
  PutBackOnCd(kHiddenEntry);
  ASSERT_TRUE(Answer(box, IDRETRY));
  walk.WaitForEnd();
  EXPECT_EQ(ui::Text(ui::Control(copyDlg, ids::CopyDlg::FileName)), kSucceeded);
  EXPECT_EQ(e2e::ListFiles(kInstallDir), OnDisk(bsm::Manifest(kIsDemo, false)));
  ExpectGroupWindowClosed();
  walk.CloseCopyDialog();
  EXPECT_EQ(walk.Exit(), 0u);
}

// Without a "Programs" value in the Shell Folders key the group goes into the Programs folder
// the shell reports, not to the root of the drive the program runs from.
// (The next test's CleanMachine puts the value back.)
TEST_F(Install, GroupGoesToTheShellsProgramsFolderWhenTheKeyHasNone) {
  const std::string shell = ShellProgramsFolder();
  ASSERT_FALSE(shell.empty());
  e2e::DeleteValue(HKEY_CURRENT_USER, e2e::kShellFoldersKey, "Programs");

  e2e::InstallWalk& walk = StartWalk();
  walk.OpenDestination();
  HWND copyDlg = ConfirmDestination(walk);
  walk.WaitForEnd();
  EXPECT_EQ(ui::Text(ui::Control(copyDlg, ids::CopyDlg::FileName)), kSucceeded);
  const std::string group = shell + "\\" + kGameName;
  EXPECT_EQ(e2e::ListFiles(group), GroupEntryNames(kIsDemo)) << group;
  const auto link = e2e::ReadShellLink(group + "\\Uninstall.lnk");
  ASSERT_TRUE(link.has_value());
  EXPECT_EQ(link->target, std::string(kInstallDir) + "setup.exe");
  for (const char* root : {"C:\\", "D:\\"}) EXPECT_FALSE(e2e::DirExists(root + kGameName)) << root;
  ExpectGroupWindowClosed();
  walk.CloseCopyDialog();
  EXPECT_EQ(walk.Exit(), 0u);
  e2e::RemoveTree(group);
}

// The group's folder cannot be made (a file has its name): saving the internet shortcut fails
// with "Cannot create file ...". The game is on the disk all the same, so the record is written
// and the player can uninstall it; then the error shows in the program's error box, and the run
// ends as incomplete.
TEST_F(Install, GroupThatCannotBeMadeStillRecordsTheGame) {
  // (CleanMachine takes the file away again, before the next test too.)
  const std::string group = e2e::GroupFolder(kIsDemo);
  e2e::WriteWholeFile(group, "a file where the group would go");

  e2e::InstallWalk& walk = StartWalk();
  walk.OpenDestination();
  HWND copyDlg = ConfirmDestination(walk);
  const auto box = NeedBox(pid_, "the error box");
  EXPECT_EQ(box.caption, kAppTitle);
  EXPECT_EQ(box.text, "Cannot create file " + group + "\\" + kInternetShortcutFile + ".");
  EXPECT_EQ(box.buttonIds, std::vector<int>{IDOK});
  EXPECT_TRUE(e2e::RecordExists()) << "the record is written before the error is shown";
  ASSERT_TRUE(Answer(box, IDOK));

  walk.WaitForEnd();
  EXPECT_EQ(ui::Text(ui::Control(copyDlg, ids::CopyDlg::FileName)), kIncomplete);
  EXPECT_EQ(e2e::ListFiles(kInstallDir), OnDisk(bsm::Manifest(kIsDemo, false)));
  EXPECT_EQ(e2e::ReadStringValue(HKEY_LOCAL_MACHINE, e2e::kProductKey, "UninstallString"),
            "\"" + std::string(kInstallDir) + "setup.exe\" /u");
  EXPECT_EQ(e2e::ReadWholeFile(group), "a file where the group would go");
  walk.CloseCopyDialog();
  EXPECT_EQ(walk.Exit(), 0u);
}

// A "Programs" value of the wrong type: the registry's error ends the Start-menu step before
// anything of the group is made; the record is written all the same and the run ends as
// incomplete.
TEST_F(Install, ProgramsValueOfTheWrongTypeStillRecordsTheGame) {
  const std::string saved = e2e::ProgramsFolder();
  ASSERT_FALSE(saved.empty());
  e2e::WriteDwordValue(HKEY_CURRENT_USER, e2e::kShellFoldersKey, "Programs", 1);
  struct Restore {
    std::string value;
    ~Restore() {
      e2e::WriteStringValue(HKEY_CURRENT_USER, e2e::kShellFoldersKey, "Programs", value);
    }
  } restore{saved};

  e2e::InstallWalk& walk = StartWalk();
  walk.OpenDestination();
  HWND copyDlg = ConfirmDestination(walk);
  const auto box = NeedBox(pid_, "the error box");
  EXPECT_EQ(box.caption, kAppTitle);
  EXPECT_EQ(box.text, kProgramsWrongType);
  EXPECT_TRUE(e2e::RecordExists()) << "the record is written before the error is shown";
  ASSERT_TRUE(Answer(box, IDOK));

  walk.WaitForEnd();
  EXPECT_EQ(ui::Text(ui::Control(copyDlg, ids::CopyDlg::FileName)), kIncomplete);
  EXPECT_EQ(e2e::ListFiles(kInstallDir), OnDisk(bsm::Manifest(kIsDemo, false)));
  EXPECT_FALSE(e2e::DirExists(saved + "\\" + kGameName));
  walk.CloseCopyDialog();
  EXPECT_EQ(walk.Exit(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Too little room: the 3 MB drive T:.

class LowSpace : public Install {
 protected:
  void SetUp() override {
    BSM_NEED_SETUP(!TinyDriveRoot().empty(), "the bench has no 3 MB drive T: (a tmpfs needs root)");
    Install::SetUp();
    dir_ = TinyDriveRoot() + "Bsm";
  }

  // Starts an install into the tiny drive; the low-space message it meets.
  ui::MessageBoxInfo InstallOntoTinyDrive(e2e::InstallWalk& walk) {
    walk.OpenDestination();
    walk.SetDestination(dir_);
    copyDlg_ = ConfirmDestination(walk);
    const auto box = NeedBox(pid_, "the low-space message");
    EXPECT_EQ(box.caption, kErrorCaption);
    EXPECT_EQ(box.text, kLowSpaceFullSetup);
    EXPECT_EQ(box.buttonIds, (std::vector<int>{IDOK, IDCANCEL}));
    return box;
  }

  std::string dir_;
  HWND copyDlg_ = nullptr;
};

// Cancel ends the program with exit code 1; the folders stay, no file is copied.
TEST_F(LowSpace, CancelEndsTheProgramWithCode1) {
  e2e::InstallWalk& walk = StartWalk();
  const auto box = InstallOntoTinyDrive(walk);
  Answer(box, IDCANCEL);
  EXPECT_EQ(Current().WaitExit(kWaitMs), 1u);
  EXPECT_EQ(ListDirs(dir_), (std::vector<std::string>{"Ads", "Music", "sfx"}));
  EXPECT_EQ(ListFiles(dir_), std::vector<std::string>{});
  EXPECT_FALSE(RecordExists());
  EXPECT_FALSE(DirExists(GroupFolder(kIsDemo)));
}

// OK goes on until the drive is full; the copy error names the file that did not fit (by the
// sizes of the CD's files and the drive's room) and the system's reason, and Abort leaves the
// drive as it was.
TEST_F(LowSpace, OkCopiesUntilTheDriveIsFullThenAbortLeavesItEmpty) {
  const std::vector<std::string> entries = bsm::Manifest(kIsDemo, false);
  const std::vector<std::string> without =
      EntriesWithoutRoom(entries, FreeBytes(TinyDriveRoot()), ClusterBytes(TinyDriveRoot()), false);
  ASSERT_EQ(without.size(), 1u) << "the whole game fits on T:";
  const std::string entry = without.front();
  const std::vector<std::string> before(entries.begin(),
                                        std::find(entries.begin(), entries.end(), entry));

  e2e::InstallWalk& walk = StartWalk();
  ASSERT_TRUE(Answer(InstallOntoTinyDrive(walk), IDOK));
  const auto box = NeedBox(pid_, "the copy error on a full drive");
  EXPECT_EQ(box.caption, kErrorCaption);
  EXPECT_EQ(box.text, CopyErrorText(kCdRoot + entry, dir_ + "\\" + entry, ERROR_DISK_FULL));
  EXPECT_EQ(box.buttonIds, (std::vector<int>{IDABORT, IDRETRY, IDIGNORE}));
  // The files before it are there; the one that did not fit has left nothing behind.
  EXPECT_EQ(ListFiles(dir_), OnDisk(before));
  ASSERT_TRUE(Answer(box, IDABORT));

  walk.WaitForEnd();
  EXPECT_EQ(ui::Text(ui::Control(copyDlg_, ids::CopyDlg::FileName)), kAborted);
  EXPECT_FALSE(DirExists(dir_));
  EXPECT_EQ(ListFiles(TinyDriveRoot()), std::vector<std::string>{});
  EXPECT_FALSE(RecordExists());
  walk.CloseCopyDialog();
  EXPECT_EQ(walk.Exit(), 0u);
}

}  // namespace
