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

#include <sddl.h>  // after the <windows.h> that uidriver.h brings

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

std::string NoSlash(std::string dir) {
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  return dir;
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
  // A walk of an install in a setup.exe started some other way, whose main window is `menu`.
  e2e::InstallWalk& FollowWalk(HWND menu) {
    walks_.emplace_back(ui::Process::Open(ui::WindowPid(menu)), menu, kWaitMs);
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

// ---------------------------------------------------------------------------------------------
// A destination on a network share: the free space is asked of the folder itself, as a share
// has no drive letter. Wine serves "\\bsmserver\SHARE" from the prefix's dosdevices\unc folder;
// the share here is C:\BsmShare.

class ShareInstall : public Install {
 protected:
  void SetUp() override {
    Install::SetUp();
    RemoveTree(kShareFolder);
    MakeDirs(kShareFolder);
    const std::string driveC = UnixPath("C:\\");
    const std::size_t cut = driveC.find("/dosdevices/");
    BSM_NEED_SETUP(cut != std::string::npos, "no dosdevices folder above C: (" + driveC + ")");
    const std::string unc = driveC.substr(0, cut) + "/dosdevices/unc/bsmserver";
    shareLink_ = unc + "/bsmshare";
    ASSERT_TRUE(RunUnix("/bin/mkdir", {"-p", unc}));
    ASSERT_TRUE(RunUnix("/bin/ln", {"-sfn", UnixPath(kShareFolder), shareLink_}));
    BSM_NEED_SETUP(DirExists(kShare), "Wine does not serve " + std::string(kShare));
  }
  void TearDown() override {
    Install::TearDown();
    if (!shareLink_.empty()) RunUnix("/bin/rm", {"-f", shareLink_});
    RemoveTree(kShareFolder);
  }

  static constexpr char kShareFolder[] = "C:\\BsmShare";
  static constexpr char kShare[] = "\\\\bsmserver\\bsmshare";
  std::string shareLink_;
};

TEST_F(ShareInstall, FreeSpaceIsAskedOfTheShare) {
  const std::string dir = std::string(kShare) + "\\Bsm\\";
  e2e::InstallWalk& walk = StartWalk();
  walk.OpenDestination();
  walk.SetDestination(dir);
  ConfirmDestination(walk);
  // No low-space message: the run goes straight on to the end.
  walk.WaitForEnd();
  EXPECT_EQ(walk.CopyDialogText(), kSucceeded);
  for (HWND w : ui::FindWindows(pid_)) {
    EXPECT_NE(ui::ClassName(w), "#32770") << "a box \"" << ui::Text(w) << "\" is open";
  }
  EXPECT_EQ(ListFiles(std::string(kShareFolder) + "\\Bsm"), OnDisk(bsm::Manifest(kIsDemo, false)));
  EXPECT_EQ(ReadStringValue(HKEY_LOCAL_MACHINE, kProductKey, "UninstallString"),
            "\"" + dir + "setup.exe\" /u");
  ExpectGroupWindowClosed();
  walk.CloseCopyDialog();
  EXPECT_EQ(walk.Exit(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Two failures at the end of one run: the group cannot be made, and the record cannot be
// written in either list (its key is there already in both, and lets nobody write). Both
// errors are shown, in that order, and the list of files not copied still follows.

// The record's key made in advance, in the machine's list and the user's, with rights that let
// everyone read it, delete it and change its rights, and nobody write it. Its rights are opened
// up again when the owner goes, so that the machine can be cleaned.
class ReadOnlyRecord {
 public:
  ReadOnlyRecord() {
    ok_ = Secure(HKEY_LOCAL_MACHINE, "D:P(A;;KR;;;WD)(A;;SDWD;;;WD)") &&
          Secure(HKEY_CURRENT_USER, "D:P(A;;KR;;;WD)(A;;SDWD;;;WD)");
  }
  ~ReadOnlyRecord() {
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
      Secure(root, "D:(A;;KA;;;WD)");
      DeleteKeyTree(root, kProductKey);
    }
  }
  ReadOnlyRecord(const ReadOnlyRecord&) = delete;
  ReadOnlyRecord& operator=(const ReadOnlyRecord&) = delete;
  bool Ok() const { return ok_; }

 private:
  static bool Secure(HKEY root, const char* sddl) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, kProductKey, 0, nullptr, 0, WRITE_DAC | RegistryView(root), nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
      return false;
    }
    PSECURITY_DESCRIPTOR sd = nullptr;
    bool ok =
        ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &sd, nullptr) &&
        RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd) == ERROR_SUCCESS;
    LocalFree(sd);
    RegCloseKey(key);
    return ok;
  }
  bool ok_ = false;
};

TEST_F(Install, GroupAndRecordBothFailAndTheListStillFollows) {
  const std::string group = GroupFolder(kIsDemo);
  WriteWholeFile(group, "a file where the group would go");
  HideOnCd(kHiddenEntry);

  e2e::InstallWalk& walk = StartWalk();
  walk.OpenDestination();
  // Made once the menu has looked for a record: a key there already makes it a Play item.
  const ReadOnlyRecord record;
  ASSERT_TRUE(record.Ok());
  ConfirmDestination(walk);
  ASSERT_TRUE(Answer(NeedBox(pid_, "the copy error"), IDIGNORE));
  const auto groupBox = NeedBox(pid_, "the group's error");
  EXPECT_EQ(groupBox.text, "Cannot create file " + group + "\\" + kInternetShortcutFile + ".");
  ASSERT_TRUE(Answer(groupBox, IDOK));
  const auto recordBox = NeedBox(pid_, "the record's error");
  EXPECT_EQ(recordBox.caption, kAppTitle);
  EXPECT_EQ(recordBox.text, kRecordNotWritten);
  EXPECT_EQ(recordBox.buttonIds, std::vector<int>{IDOK});
  ASSERT_TRUE(Answer(recordBox, IDOK));
  const auto list = NeedBox(pid_, "the list of files not copied");
  EXPECT_EQ(list.text, std::string(kNotCopiedHead) + "\n" + kInstallDir + kHiddenEntry);
  ASSERT_TRUE(Answer(list, IDOK));

  walk.WaitForEnd();
  EXPECT_EQ(walk.CopyDialogText(), kIncomplete);
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    EXPECT_EQ(ReadStringValue(root, kProductKey, "UninstallString"), std::nullopt);
  }
  walk.CloseCopyDialog();
  EXPECT_EQ(walk.Exit(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Rights. A folder the install makes lets nobody but the administrators and the installing
// account change it, whatever the folder above would pass down; a destination that is there
// already and that others may change is installed into only when the player says so.

// What a second Unix user (nobody) manages against a file: replacing it, or deleting it and
// putting another in its place. True when the file is no longer what it was.
bool NobodyReplaces(const std::string& file) {
  const std::string before = ReadWholeFile(file);
  const std::string unixFile = UnixPath(file);
  RunUnix("/bin/su", {"nobody", "-s", "/bin/sh", "-c",
                      "printf planted > '" + unixFile + "' 2>/dev/null; rm -f '" + unixFile +
                          "' 2>/dev/null && printf planted > '" + unixFile + "'"});
  return ReadWholeFile(file) != before;
}

// setup.exe started from the CD by a Unix shell whose file-creation mask is 000, so that
// what it makes without rights of its own is open to every Unix user (as a folder made under
// C:\ is open to every user on Windows); its main window.
HWND StartFromCdUnderUmask000() {
  const std::string wine = Env("BSM_WINE64");
  if (wine.empty()) throw std::runtime_error("no BSM_WINE64 in the environment");
  RunUnix("/bin/sh", {"-c", "umask 000; cd '" + UnixPath(kCdRoot) + "' && nohup '" + wine +
                                "' setup.exe >/dev/null 2>&1 &"});
  HWND menu = ui::WaitForWindow(kMenuCaption, 0, kWaitMs);
  if (!menu) throw std::runtime_error("setup.exe started by the shell showed no main window");
  return menu;
}

TEST_F(Install, NobodyElseCanReplaceWhatWasInstalled) {
  // The check itself works: a folder anyone may write to lets nobody replace a file in it.
  // (The prefix's own folders let every Unix user through.)
  const std::string control = "C:\\BsmControl";
  MakeDirs(control);
  WriteWholeFile(control + "\\setup.exe", "a file anyone may replace");
  ASSERT_TRUE(RunUnix("/bin/chmod", {"-R", "a+rwX", UnixPath(control)}));
  EXPECT_TRUE(NobodyReplaces(control + "\\setup.exe")) << "the second user cannot write at all";
  RemoveTree(control);

  e2e::InstallWalk& walk = FollowWalk(StartFromCdUnderUmask000());
  walk.OpenDestination();
  ConfirmDestination(walk);
  walk.WaitForEnd();
  ASSERT_EQ(walk.CopyDialogText(), kSucceeded);
  for (const char* entry : {"setup.exe", "bsmw.exe", "wireipx.dll", "sfx\\TAP.sfx"}) {
    EXPECT_FALSE(NobodyReplaces(kInstallDir + std::string(entry))) << entry;
  }
  ExpectGroupWindowClosed();
  walk.CloseCopyDialog();
  EXPECT_EQ(walk.Exit(), 0u);
}

// A destination there already that everyone may write to: the warning names it; No goes back
// to the destination dialog with nothing copied, Yes installs there.
TEST_F(Install, ADestinationOthersMayChangeIsUsedOnlyWhenThePlayerSaysSo) {
  MakeDirs(NoSlash(kInstallDir));
  ASSERT_TRUE(RunUnix("/bin/chmod", {"a+rwx", UnixPath(NoSlash(kInstallDir))}));
  e2e::InstallWalk& walk = StartWalk();
  walk.OpenDestination();
  walk.Confirm();
  const auto warning = NeedBox(pid_, "the warning about the folder's rights");
  EXPECT_EQ(warning.caption, kWarningCaption);
  EXPECT_EQ(warning.text, OthersMayWrite(NoSlash(kInstallDir)));
  EXPECT_EQ(warning.buttonIds, (std::vector<int>{IDYES, IDNO}));
  ASSERT_TRUE(Answer(warning, IDNO));
  ASSERT_TRUE(ui::WaitUntil([&] { return ui::IsVisible(walk.Destination()); }, kWaitMs))
      << "the destination dialog did not show again";
  EXPECT_FALSE(ui::IsVisible(walk.CopyDialog()));
  EXPECT_EQ(ListFiles(kInstallDir), std::vector<std::string>{});

  walk.Confirm();
  ASSERT_TRUE(Answer(NeedBox(pid_, "the warning again"), IDYES));
  walk.WaitForCopyDialog();
  walk.WaitForEnd();
  EXPECT_EQ(walk.CopyDialogText(), kSucceeded);
  EXPECT_EQ(ListFiles(kInstallDir), OnDisk(bsm::Manifest(kIsDemo, false)));
  ExpectGroupWindowClosed();
  walk.CloseCopyDialog();
  EXPECT_EQ(walk.Exit(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Links and rights. The install writes and deletes with administrator rights, often in a
// folder others can change (one made under C:\, or made in advance): nothing it writes or
// deletes may reach through a link to somewhere else, and nobody else may change what it
// installed. Under Wine a Unix symbolic link shows to programs as a reparse point, as a
// junction does on Windows.

constexpr char kGamesDir[] = "C:\\Games\\Bsm\\";
constexpr char kDecoyDir[] = "C:\\Decoy\\";
constexpr char kReadme[] = "readme.txt";

class InstallLinks : public Install {
 protected:
  void SetUp() override {
    Install::SetUp();
    Clean();
    // Another program's folder, with files named like the game's.
    MakeDirs(std::string(kDecoyDir) + "Bsm\\sfx");
    for (const char* entry : {"readme.txt", "setup.exe", "Bsm\\readme.txt", "Bsm\\sfx\\TAP.sfx"})
      WriteWholeFile(kDecoyDir + std::string(entry), std::string("the other program's ") + entry);
    decoyBefore_ = Decoy();
  }
  void TearDown() override {
    Install::TearDown();
    Clean();
  }

  // Links go first, through Unix: removed through the system's calls, a link to a folder would
  // take that folder's files with it.
  void Clean() {
    for (const std::string& link : links_) RunUnix("/bin/rm", {"-f", link});
    links_.clear();
    // rm -r takes a link away without following it, whatever a failed test left.
    for (const char* dir : {"C:\\Games", "C:\\Decoy"}) {
      if (DirExists(dir)) RunUnix("/bin/rm", {"-rf", UnixPath(dir)});
    }
  }

  // A symbolic link (or with `hard`, a second name) at `link`, which must not be there, for
  // `target`.
  void Link(const std::string& link, const std::string& target, bool hard = false) {
    const std::string unixLink = UnixPath(link);
    ASSERT_FALSE(unixLink.empty()) << link;
    std::vector<std::string> args = {UnixPath(target), unixLink};
    if (!hard) args.insert(args.begin(), "-s");
    ASSERT_TRUE(RunUnix("/bin/ln", args));
    links_.push_back(unixLink);
    if (!hard) {
      ASSERT_TRUE(ui::WaitUntil(
          [&] {
            return Attributes(link) != INVALID_FILE_ATTRIBUTES &&
                   (Attributes(link) & FILE_ATTRIBUTE_REPARSE_POINT);
          },
          kWaitMs))
          << link << " does not show as a reparse point";
    }
  }

  // The decoy's files with what each holds, and its folders.
  static std::vector<std::pair<std::string, std::string>> Decoy() {
    std::vector<std::pair<std::string, std::string>> items;
    for (const std::string& f : ListFiles(kDecoyDir))
      items.emplace_back(f, ReadWholeFile(kDecoyDir + f));
    for (const char* dir : {"", "Bsm\\"}) {
      for (const std::string& d : ListDirs(kDecoyDir + std::string(dir)))
        items.emplace_back(dir + d + "\\", "(folder)");
    }
    return items;
  }

  // A walk up to the destination dialog, with `dir` typed in it.
  e2e::InstallWalk& WalkToDestination(const std::string& dir) {
    e2e::InstallWalk& walk = StartWalk();
    walk.OpenDestination();
    walk.SetDestination(dir);
    return walk;
  }

  std::vector<std::string> links_;
  std::vector<std::pair<std::string, std::string>> decoyBefore_;
};

// The destination, or a folder above it, made a link to the other program's folder after the
// player opened the dialog: the run makes nothing there, says which folder it refused, and
// ends as aborted; the other program's files are as they were.
struct DestinationLinkCase {
  const char* name;
  const char* made;    // a real folder made first, or ""
  const char* link;    // then made a link to the decoy
  const char* target;  // what it points to
};

void PrintTo(const DestinationLinkCase& c, std::ostream* os) { *os << c.name; }

class DestinationLink : public InstallLinks,
                        public ::testing::WithParamInterface<DestinationLinkCase> {};

TEST_P(DestinationLink, NothingIsWrittenThroughIt) {
  const DestinationLinkCase& c = GetParam();
  e2e::InstallWalk& walk = WalkToDestination(NoSlash(kGamesDir));
  if (*c.made) MakeDirs(c.made);
  Link(c.link, c.target);
  if (HasFatalFailure()) return;
  ConfirmDestination(walk);
  const auto box = NeedBox(pid_, "the refusal");
  EXPECT_EQ(box.caption, kErrorCaption);
  EXPECT_EQ(box.text, FolderNotAsAsked(c.link));
  EXPECT_EQ(box.buttonIds, std::vector<int>{IDOK});
  ASSERT_TRUE(Answer(box, IDOK));

  walk.WaitForEnd();
  EXPECT_EQ(walk.CopyDialogText(), kAborted);
  EXPECT_EQ(Decoy(), decoyBefore_);
  EXPECT_FALSE(RecordExists());
  EXPECT_FALSE(DirExists(GroupFolder(kIsDemo)));
  walk.CloseCopyDialog();
  EXPECT_EQ(walk.Exit(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Links, DestinationLink,
                         ::testing::Values(DestinationLinkCase{"TheFolderItself", "C:\\Games",
                                                               "C:\\Games\\Bsm", "C:\\Decoy"},
                                           DestinationLinkCase{"AFolderAbove", "", "C:\\Games",
                                                               "C:\\Decoy"}),
                         [](const ::testing::TestParamInfo<DestinationLinkCase>& info) {
                           return std::string(info.param.name);
                         });

// A file of the game's already in the destination as a link to another program's file (a
// symbolic link, or a second name of it): it is not written through. The copy error names the
// reason; Ignore lists it with the files not copied; the other program's file is unchanged.
// Also in a subfolder that was there before the run, named as the file list names it (the run
// makes "Ads", the list says "ads\"): only a folder the run made itself goes unlooked at.
struct TargetLinkCase {
  const char* name;
  bool hard;
  const char* entry;
};

void PrintTo(const TargetLinkCase& c, std::ostream* os) { *os << c.name; }

class TargetLink : public InstallLinks, public ::testing::WithParamInterface<TargetLinkCase> {};

TEST_P(TargetLink, IsNotWrittenThrough) {
  const std::string entry = GetParam().entry;
  const std::string target = std::string(kGamesDir) + entry;
  MakeDirs(NoSlash(target.substr(0, target.find_last_of('\\') + 1)));
  Link(target, std::string(kDecoyDir) + kReadme, GetParam().hard);
  if (HasFatalFailure()) return;
  e2e::InstallWalk& walk = WalkToDestination(kGamesDir);
  ConfirmDestination(walk);
  const auto box = NeedBox(pid_, "the copy error");
  EXPECT_EQ(box.caption, kErrorCaption);
  EXPECT_EQ(box.text, "Could not copy " + std::string(kCdRoot) + entry + " to " + target + ".\n" +
                          kTargetIsLink);
  EXPECT_EQ(box.buttonIds, (std::vector<int>{IDABORT, IDRETRY, IDIGNORE}));
  ASSERT_TRUE(Answer(box, IDIGNORE));
  const auto list = NeedBox(pid_, "the list of files not copied");
  EXPECT_EQ(list.text, std::string(kNotCopiedHead) + "\n" + target);
  ASSERT_TRUE(Answer(list, IDOK));

  walk.WaitForEnd();
  EXPECT_EQ(walk.CopyDialogText(), kIncomplete);
  EXPECT_EQ(Decoy(), decoyBefore_);
  ExpectGroupWindowClosed();
  walk.CloseCopyDialog();
  EXPECT_EQ(walk.Exit(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Links, TargetLink,
                         // A symbolic link to a file Wine shows as the file itself, with no
                         // reparse point: only a real Windows can show that case.
                         ::testing::Values(TargetLinkCase{"HardLink", true, kReadme},
                                           TargetLinkCase{"HardLinkInAFolderThereBefore", true,
                                                          "ads\\BILL1.PCX"}),
                         [](const ::testing::TestParamInfo<TargetLinkCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
