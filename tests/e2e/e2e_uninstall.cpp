// The uninstall run end to end: the real setup.exe started with "/u" (as the Start-menu
// shortcut, the system's Add/Remove list or a player starts it), driven through its menu, and
// what it leaves on the disk, in the registry and in the Start menu.
//
// Most tests plant an installed game themselves (files, record, group), so that they do not
// hang on the install; one installs through the program's own dialogs and then uninstalls.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "e2e_gtest.h"
#include "core/manifest.h"
#include "forms/scoped.h"
#include "install_walk.h"
#include "menu/install_ids.h"
#include "tools/uidriver/uidriver.h"

#include <tlhelp32.h>  // after the <windows.h> that uidriver.h brings

namespace {

namespace ui = bsm::ui;
using e2e::DirExists;
using e2e::FileExists;
using e2e::kMenuCaption;
using e2e::kNotRemovedHead;
using e2e::kUninstallCaption;
using e2e::kUninstallItem;

constexpr DWORD kWaitMs = 30000;
// An install copies about 30 MB; under Wine on a busy machine that can take a while.
constexpr DWORD kRunMs = 120000;

constexpr char kComplete[] = "Uninstall complete";
const char* const kNotFound = e2e::kFilesNotFound;

// The default destination, with the blank that makes the record quote its path.
constexpr char kDefaultDir[] = "C:\\Program Files\\Bsm\\";
// A destination without a blank, where an unquoted record still works.
constexpr char kPlainDir[] = "C:\\Games\\Bsm\\";
// A folder that holds files named like the game's but is no installation.
constexpr char kDecoyDir[] = "C:\\Decoy\\";

const bool kIsDemo = !e2e::IsFullEdition();

std::string NoSlash(std::string dir) {
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();
  return dir;
}

std::string Quoted(const std::string& dir) { return "\"" + dir + "setup.exe\" /u"; }
std::string Unquoted(const std::string& dir) { return dir + "setup.exe /u"; }

// The folder's 8.3 name, as the system makes it ("C:\PROG~FBU\Bsm\").
std::string ShortName(const std::string& dir) {
  std::string out(GetShortPathNameA(dir.c_str(), nullptr, 0), '\0');
  out.resize(GetShortPathNameA(dir.c_str(), out.data(), static_cast<DWORD>(out.size())));
  EXPECT_FALSE(out.empty() || out == dir) << "no short name for " << dir;
  return out;
}

std::string GroupFolder() { return e2e::GroupFolder(kIsDemo); }

// The installation record as the install writes it, with `uninstallString` as its command.
void WriteRecord(const std::string& uninstallString) {
  e2e::WriteStringValue(HKEY_LOCAL_MACHINE, e2e::kProductKey, "UninstallString", uninstallString);
  e2e::WriteStringValue(HKEY_LOCAL_MACHINE, e2e::kProductKey, "DisplayName", e2e::kDisplayName);
}

// The Start-menu group with its five entries. What they hold does not matter to the uninstall.
void PlantGroup() {
  e2e::MakeDirs(GroupFolder());
  for (const std::string& entry : e2e::GroupEntryNames(kIsDemo)) {
    e2e::WriteWholeFile(GroupFolder() + "\\" + entry, "entry");
  }
}

// What an install into `dir` leaves: the folders it creates, every manifest file (setup.exe
// the real program, the others stand-ins), the group and the record.
void PlantInstall(const std::string& dir, const std::string& uninstallString,
                  bool minimumSetup = false) {
  e2e::MakeDirs(NoSlash(dir));
  for (const char* sub : {"Ads", "Music", "sfx"}) {
    if (!(minimumSetup && std::string(sub) == "Music"))
      CreateDirectoryA((dir + sub).c_str(), nullptr);
  }
  for (const std::string& entry : bsm::Manifest(kIsDemo, minimumSetup)) {
    if (entry == "setup.exe") {
      ASSERT_TRUE(CopyFileA(e2e::SetupUnderTest().c_str(), (dir + entry).c_str(), FALSE)) << dir;
    } else {
      e2e::WriteWholeFile(dir + entry, "stand-in for " + entry);
    }
  }
  PlantGroup();
  WriteRecord(uninstallString);
}

// The message box's icon, if it shows one.
bool ShowsIcon(HWND box) {
  for (const ui::ControlInfo& c : ui::Controls(box)) {
    if (c.visible && lstrcmpiA(c.className.c_str(), "Static") == 0 &&
        (GetWindowLongA(c.hwnd, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      // The box keeps its icon control even without an icon; what counts is what it holds.
      DWORD_PTR icon = 0;
      if (SendMessageTimeoutA(c.hwnd, STM_GETICON, 0, 0, SMTO_NORMAL, kWaitMs, &icon) && icon)
        return true;
    }
  }
  return false;
}

// Files named like the game's that are no installation, planted where a record that names no
// directory points: the folder the program runs from and the root of its drive.
const char* const kDecoyEntries[] = {
    "setup.exe",           "core.kvd",     "bsmw.exe",  "ads\\BILL1.PCX",
    "Music\\brokemus.wav", "sfx\\TAP.sfx", "readme.txt"};
constexpr char kDriveRoot[] = "C:\\";

// Takes away what a test planted at the drive's root (and nothing else there).
void RemoveRootDecoys() {
  for (const char* entry : kDecoyEntries) DeleteFileA((std::string(kDriveRoot) + entry).c_str());
  for (const char* sub : {"ads", "Music", "sfx"})
    RemoveDirectoryA((std::string(kDriveRoot) + sub).c_str());
}

class Uninstall : public ::testing::Test {
 protected:
  void SetUp() override {
    Clean();
    ASSERT_FALSE(e2e::ProgramsFolder().empty()) << "the prefix has no Start-menu Programs folder";
  }

  void TearDown() override {
    for (const ui::Process& p : processes_) p.Kill();
    for (const e2e::InstallWalk& walk : walks_) walk.Process().Kill();
    Clean();
  }

  static void Clean() {
    e2e::CleanMachine();
    for (const char* dir : {kPlainDir, kDecoyDir}) e2e::RemoveTree(NoSlash(dir));
    RemoveRootDecoys();
  }

  // Starts a program and keeps it, so that teardown ends it should a test fail half-way.
  const ui::Process& Start(const std::string& commandLine, const std::string& workingDir) {
    processes_.push_back(ui::Process::Start(commandLine, workingDir));
    return processes_.back();
  }

  // The installed copy started with "/u" from the install directory, as the group's
  // "Uninstall" shortcut starts it; returns its menu window.
  HWND StartUninstall(const std::string& dir) {
    return WaitForMenu(Start("\"" + dir + "setup.exe\" /u", dir).Pid());
  }

  static HWND WaitForMenu(DWORD pid) {
    HWND menu = ui::WaitForWindow(kUninstallCaption, pid, kWaitMs);
    EXPECT_NE(menu, nullptr) << "no window \"" << kUninstallCaption << "\"";
    // The activation sets the caption first and the item's text after it.
    if (menu) {
      EXPECT_TRUE(ui::WaitUntil(
          [&] { return ui::Text(ui::Control(menu, ids::InstallForm::Label1)) == kUninstallItem; },
          kWaitMs))
          << "the first item reads \"" << ui::Text(ui::Control(menu, ids::InstallForm::Label1))
          << "\"";
    }
    return menu;
  }

  // Clicks the first item, waits for the closing message, checks its box and closes it with
  // OK; returns the message's text.
  static std::string UninstallAndRead(HWND menu) {
    ui::ClickButton(ui::Control(menu, ids::InstallForm::BsmInstall));
    const auto box = ui::WaitForMessageBox(ui::WindowPid(menu), kWaitMs);
    if (!box) {
      ADD_FAILURE() << "no message after the uninstall";
      return {};
    }
    EXPECT_EQ(box->caption, e2e::kAppTitle);
    EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
    EXPECT_FALSE(ShowsIcon(box->hwnd));
    EXPECT_TRUE(ui::AnswerMessageBox(*box, IDOK, kWaitMs));
    return box->text;
  }

  // Clicks the first item and expects it to do nothing that shows: the click is handled to
  // its end (a message box would hold it up) and no box is open afterwards.
  static void ClickFindsNothing(HWND menu) {
    DWORD_PTR result = 0;
    const bool handled = SendMessageTimeoutA(ui::Control(menu, ids::InstallForm::BsmInstall),
                                             BM_CLICK, 0, 0, SMTO_NORMAL, kWaitMs, &result) != 0;
    EXPECT_TRUE(handled) << "the click is still being handled: a message box?";
    for (HWND w : ui::FindWindows(ui::WindowPid(menu))) {
      EXPECT_NE(ui::ClassName(w), "#32770") << "a box \"" << ui::Text(w) << "\" is open";
    }
  }

  std::deque<ui::Process> processes_;  // a deque keeps references to them valid
  std::deque<e2e::InstallWalk> walks_;
};

// The whole run from the installed copy: the game's files and folders, the record and the
// Start-menu entries go; the player's own files, the folders that hold them, the running
// setup.exe and the install directory stay.
TEST_F(Uninstall, FromTheInstalledCopyRemovesTheGameAndKeepsThePlayersFiles) {
  PlantInstall(kDefaultDir, Quoted(kDefaultDir));
  e2e::WriteWholeFile(std::string(kDefaultDir) + "SAVEGAME.SAV", "the player's game");
  e2e::WriteWholeFile(std::string(kDefaultDir) + "sfx\\mine.sfx", "the player's sound");
  e2e::WriteWholeFile(GroupFolder() + "\\notes.txt", "the player's notes");

  HWND menu = StartUninstall(kDefaultDir);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(UninstallAndRead(menu), kComplete);

  EXPECT_EQ(e2e::ListFiles(kDefaultDir),
            (std::vector<std::string>{"SAVEGAME.SAV", "setup.exe", "sfx\\mine.sfx"}));
  EXPECT_EQ(e2e::ListDirs(kDefaultDir), std::vector<std::string>{"sfx"});
  EXPECT_FALSE(e2e::RecordExists());
  EXPECT_EQ(e2e::ListFiles(GroupFolder()), std::vector<std::string>{"notes.txt"});

  // The menu keeps its uninstall face; its first item now finds no record.
  EXPECT_EQ(ui::Text(menu), kUninstallCaption);
  EXPECT_EQ(ui::Text(ui::Control(menu, ids::InstallForm::Label1)), kUninstallItem);
  e2e::WriteWholeFile(std::string(kDefaultDir) + "core.kvd", "put back by the player");
  ClickFindsNothing(menu);
  EXPECT_TRUE(FileExists(std::string(kDefaultDir) + "core.kvd"));

  EXPECT_EQ(e2e::ExitMenu(menu, kWaitMs), std::optional<DWORD>(0));
}

// The first process still running that `parent` started, or 0.
DWORD ChildProcess(DWORD parent) {
  const forms::ScopedHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap) return 0;
  PROCESSENTRY32 pe{};
  pe.dwSize = sizeof pe;
  DWORD child = 0;
  for (BOOL ok = Process32First(snap.get(), &pe); ok && !child;
       ok = Process32Next(snap.get(), &pe)) {
    if (pe.th32ParentProcessID == parent && pe.th32ProcessID != parent) child = pe.th32ProcessID;
  }
  return child;
}

// The program that `parent` started, once it runs; 0, with a failure that says what became of
// the parent, when the parent started none.
DWORD StartedBy(const ui::Process& parent) {
  DWORD child = 0;
  ui::WaitUntil(
      [&] {
        child = ChildProcess(parent.Pid());
        return child != 0 || !parent.IsRunning();
      },
      kWaitMs);
  if (child == 0) child = ChildProcess(parent.Pid());  // started just before it ended
  if (child == 0) {
    std::string shown;
    for (HWND w : ui::FindWindows(parent.Pid())) {
      shown += " \"" + ui::Text(w) + "\"";
      if (ui::ClassName(w) == "#32770") shown += ": \"" + ui::ReadMessageBox(w).text + "\"";
    }
    const std::optional<DWORD> code = parent.WaitExit(0);
    ADD_FAILURE() << "pid " << parent.Pid() << " started no program; it "
                  << (code ? "ended with code " + std::to_string(*code) : std::string("still runs"))
                  << (shown.empty() ? "" : ", showing") << shown;
  }
  return child;
}

// The ways the uninstall gets started, and the record forms they read. Each removes the whole
// game but the running setup.exe, keeps the install directory, and says so plainly.
struct StartCase {
  const char* name;
  const char* dir;
  enum { Quoted, Unquoted, QuotedShortName } record;
  enum { Shortcut, RecordedCommand, AddRemoveList, ShortPath, FromTheCd } how;
  bool programsValueMissing;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class UninstallStarted : public Uninstall, public ::testing::WithParamInterface<StartCase> {};

TEST_P(UninstallStarted, RemovesTheGameButTheRunningCopy) {
  const StartCase& c = GetParam();
  const std::string dir = c.dir;
  e2e::MakeDirs(NoSlash(dir));  // a folder has a short name only once it is there
  const std::string record = c.record == StartCase::Quoted     ? Quoted(dir)
                             : c.record == StartCase::Unquoted ? Unquoted(dir)
                                                               : Quoted(ShortName(dir));
  PlantInstall(dir, record);
  const std::string group = GroupFolder();  // read before the Programs value may go
  if (c.programsValueMissing)
    e2e::DeleteValue(HKEY_CURRENT_USER, e2e::kShellFoldersKey, "Programs");

  HWND menu = nullptr;
  switch (c.how) {
    case StartCase::Shortcut:
      menu = StartUninstall(dir);
      break;
    case StartCase::RecordedCommand:
      // The command exactly as recorded, with no working directory of its own.
      menu = WaitForMenu(Start(record, "C:\\").Pid());
      break;
    case StartCase::AddRemoveList:
      // Wine's list of installed programs runs the recorded command; the menu looked for is
      // that command's, not any window of the same caption.
      if (const DWORD pid = StartedBy(Start("uninstaller.exe --remove Brassmoor", "C:\\")))
        menu = WaitForMenu(pid);
      break;
    case StartCase::ShortPath:
      menu = WaitForMenu(Start(ShortName(dir) + "setup.exe /u", ShortName(dir)).Pid());
      break;
    case StartCase::FromTheCd:
      e2e::PutSetupOnCd();
      menu = WaitForMenu(Start(std::string(e2e::kCdRoot) + "setup.exe /u", e2e::kCdRoot).Pid());
      break;
  }
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(UninstallAndRead(menu), kComplete);

  // The installed setup.exe goes too when it is not the copy that runs; the folder stays.
  EXPECT_EQ(e2e::ListFiles(dir), c.how == StartCase::FromTheCd
                                     ? std::vector<std::string>{}
                                     : std::vector<std::string>{"setup.exe"});
  EXPECT_TRUE(DirExists(dir));
  EXPECT_TRUE(e2e::ListDirs(dir).empty());
  EXPECT_FALSE(e2e::RecordExists());
  EXPECT_FALSE(DirExists(group));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, UninstallStarted,
    ::testing::Values(
        StartCase{"ShortcutQuotedRecord", kDefaultDir, StartCase::Quoted, StartCase::Shortcut,
                  false},
        StartCase{"RecordedCommandUnquoted", kPlainDir, StartCase::Unquoted,
                  StartCase::RecordedCommand, false},
        StartCase{"RecordedCommandQuoted", kDefaultDir, StartCase::Quoted,
                  StartCase::RecordedCommand, false},
        StartCase{"AddRemoveListDefaultDestination", kDefaultDir, StartCase::Quoted,
                  StartCase::AddRemoveList, false},
        StartCase{"AddRemoveListUnquoted", kPlainDir, StartCase::Unquoted, StartCase::AddRemoveList,
                  false},
        // The running copy is known whichever name of the folder the record or the start uses.
        StartCase{"StartedByTheShortName", kDefaultDir, StartCase::Quoted, StartCase::ShortPath,
                  false},
        StartCase{"ShortNameInTheRecord", kDefaultDir, StartCase::QuotedShortName,
                  StartCase::Shortcut, false},
        StartCase{"FromTheCd", kDefaultDir, StartCase::Quoted, StartCase::FromTheCd, false},
        StartCase{"NoProgramsValueInShellFolders", kDefaultDir, StartCase::Quoted,
                  StartCase::Shortcut, true}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// A minimum setup never had music: its absence is no failure and is not mentioned.
TEST_F(Uninstall, MinimumSetupSaysNothingOfTheMissingMusic) {
  PlantInstall(kDefaultDir, Quoted(kDefaultDir), /*minimumSetup=*/true);
  HWND menu = StartUninstall(kDefaultDir);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(UninstallAndRead(menu), kComplete);
  EXPECT_EQ(e2e::ListFiles(kDefaultDir), std::vector<std::string>{"setup.exe"});
  EXPECT_TRUE(e2e::ListDirs(kDefaultDir).empty());
}

// Files that are there but cannot go are named, in manifest order; files already gone are not.
// The folder that still holds one stays; everything else goes as usual.
TEST_F(Uninstall, FilesThatCannotBeDeletedAreListed) {
  const std::string dir = kDefaultDir;
  PlantInstall(dir, Quoted(dir));
  const std::string locked = dir + "core.kvd";
  const std::string readOnly = dir + "ads\\BILL3.PCX";
  ASSERT_TRUE(DeleteFileA((dir + "readme.txt").c_str()));  // the player deleted it
  ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  // Held open by this process, without leave to delete it.
  forms::ScopedHandle held(CreateFileA(locked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);

  HWND menu = StartUninstall(dir);
  ASSERT_NE(menu, nullptr);
  const std::string message = UninstallAndRead(menu);
  held.reset();

  EXPECT_EQ(message, std::string(kNotRemovedHead) + "\n" + locked + "\n" + readOnly);
  EXPECT_EQ(e2e::ListFiles(dir),
            (std::vector<std::string>{"Ads\\BILL3.PCX", "core.kvd", "setup.exe"}));
  EXPECT_EQ(e2e::ListDirs(dir), std::vector<std::string>{"Ads"});
  EXPECT_FALSE(e2e::RecordExists());
  EXPECT_FALSE(DirExists(GroupFolder()));
}

// Nothing at all can go (every file read-only): the box still fits the screen with its OK
// button, naming the first files in manifest order and counting the rest.
TEST_F(Uninstall, ABoxOfFilesLeftBehindFitsTheScreen) {
  const std::string dir = kDefaultDir;
  PlantInstall(dir, Quoted(dir));
  std::vector<std::string> held;
  for (const std::string& entry : bsm::Manifest(kIsDemo, false)) {
    if (entry == "setup.exe") continue;
    ASSERT_TRUE(SetFileAttributesA((dir + entry).c_str(), FILE_ATTRIBUTE_READONLY));
    held.push_back(dir + entry);
  }
  constexpr size_t kNamed = 20;
  ASSERT_GT(held.size(), kNamed);
  std::string expected = kNotRemovedHead;
  for (size_t i = 0; i < kNamed; ++i) expected += "\n" + held[i];
  expected += "\nand " + std::to_string(held.size() - kNamed) + " more";

  HWND menu = StartUninstall(dir);
  ASSERT_NE(menu, nullptr);
  ui::ClickButton(ui::Control(menu, ids::InstallForm::BsmInstall));
  const auto box = ui::WaitForMessageBox(ui::WindowPid(menu), kWaitMs);
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, expected);
  const RECT r = ui::WindowRect(box->hwnd);
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_TRUE(ui::AnswerMessageBox(*box, IDOK, kWaitMs));

  EXPECT_EQ(e2e::ListFiles(dir).size(), held.size() + 1);
  EXPECT_FALSE(e2e::RecordExists());
}

// A record that names no directory, a relative one, or one that is not there: the program
// would otherwise delete, relative to the folder it runs in or to its drive's root, files that
// are not the game's. The decoy folder it runs from and the root of its drive hold such files;
// they all stay. The record and the group go.
class UninstallRecordWithoutDirectory : public Uninstall,
                                        public ::testing::WithParamInterface<const char*> {};

TEST_P(UninstallRecordWithoutDirectory, LeavesFilesInPlaceAndSaysSo) {
  const std::string decoy = kDecoyDir;
  e2e::MakeDirs(NoSlash(decoy));
  for (const std::string& dir : {decoy, std::string(kDriveRoot)}) {
    for (const char* sub : {"ads", "Music", "sfx"}) CreateDirectoryA((dir + sub).c_str(), nullptr);
    for (const char* entry : kDecoyEntries) e2e::WriteWholeFile(dir + entry, "not the game's");
  }
  // The program runs from the decoy folder.
  ASSERT_TRUE(CopyFileA(e2e::SetupUnderTest().c_str(), (decoy + "setup.exe").c_str(), FALSE));
  const std::vector<std::string> filesBefore = e2e::ListFiles(decoy);
  PlantGroup();
  WriteRecord(GetParam());

  HWND menu = WaitForMenu(Start("\"" + decoy + "setup.exe\" /u", decoy).Pid());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(UninstallAndRead(menu), kNotFound);

  EXPECT_EQ(e2e::ListFiles(decoy), filesBefore);
  EXPECT_EQ(e2e::ListDirs(decoy), (std::vector<std::string>{"Music", "ads", "sfx"}));
  for (const char* entry : kDecoyEntries) {
    EXPECT_EQ(e2e::ReadWholeFile(kDriveRoot + std::string(entry)), "not the game's")
        << kDriveRoot << entry;
  }
  EXPECT_FALSE(e2e::RecordExists());
  EXPECT_FALSE(DirExists(GroupFolder()));
}

INSTANTIATE_TEST_SUITE_P(Values, UninstallRecordWithoutDirectory,
                         ::testing::Values("",                  // empty
                                           "setup.exe /u",      // 12 characters
                                           "\"setup.exe\" /u",  // quoted, no folder
                                           ".\\setup.exe /u",   // the current folder
                                           "C:setup.exe /u",    // the drive's current folder
                                           "\\setup.exe /u",    // the current drive's root
                                           "C:\\No Such Folder\\setup.exe /u",  // rooted, not there
                                           // Unquoted, and what precedes "setup.exe /u" does not
                                           // end with a separator, though it names a folder:
                                           // C:\Decoy\sfx is no directory of the game's.
                                           "C:\\Decoy\\sfxsetup.exe /u"));

// A record that names a folder no install can have made: the uninstall, which runs with
// administrator rights, refuses it with a message and removes nothing. The record and the group
// stay for the player to see to. The game lies in kPlainDir and the root of drive C holds files
// named like the game's: whichever folder the record leads to, every file stays.
struct RefusedRecordCase {
  const char* name;
  const char* recordedDir;  // the install directory the record names
};

void PrintTo(const RefusedRecordCase& c, std::ostream* os) { *os << c.name; }

class UninstallRefusedRecord : public Uninstall,
                               public ::testing::WithParamInterface<RefusedRecordCase> {};

TEST_P(UninstallRefusedRecord, RemovesNothingAndKeepsTheRecord) {
  const RefusedRecordCase& c = GetParam();
  PlantInstall(kPlainDir, Quoted(kPlainDir));
  if (HasFatalFailure()) return;
  for (const char* sub : {"ads", "Music", "sfx"})
    CreateDirectoryA((std::string(kDriveRoot) + sub).c_str(), nullptr);
  for (const char* entry : kDecoyEntries)
    e2e::WriteWholeFile(kDriveRoot + std::string(entry), "not the game's");
  const std::string record = Quoted(c.recordedDir);
  WriteRecord(record);
  const std::vector<std::string> gameBefore = e2e::ListFiles(kPlainDir);
  const std::vector<std::string> groupBefore = e2e::ListFiles(GroupFolder());

  HWND menu = StartUninstall(kPlainDir);
  ASSERT_NE(menu, nullptr);
  ui::ClickButton(ui::Control(menu, ids::InstallForm::BsmInstall));
  const auto box = ui::WaitForMessageBox(ui::WindowPid(menu), kWaitMs);
  ASSERT_TRUE(box.has_value()) << "no message";
  EXPECT_EQ(box->caption, "Error");
  EXPECT_EQ(box->text, e2e::RefusedRecord(c.recordedDir));
  EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
  EXPECT_TRUE(ShowsIcon(box->hwnd));
  EXPECT_TRUE(ui::AnswerMessageBox(*box, IDOK, kWaitMs));
  // No second message: nothing else was done.
  EXPECT_FALSE(ui::WaitForMessageBox(ui::WindowPid(menu), 1000).has_value());

  EXPECT_EQ(e2e::ListFiles(kPlainDir), gameBefore);
  for (const char* entry : kDecoyEntries) {
    EXPECT_EQ(e2e::ReadWholeFile(kDriveRoot + std::string(entry)), "not the game's")
        << kDriveRoot << entry;
  }
  EXPECT_EQ(e2e::ReadStringValue(HKEY_LOCAL_MACHINE, e2e::kProductKey, "UninstallString"), record);
  EXPECT_EQ(e2e::ListFiles(GroupFolder()), groupBefore);
  EXPECT_EQ(e2e::ExitMenu(menu, kWaitMs), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(
    Records, UninstallRefusedRecord,
    ::testing::Values(
        // A step up from the game's folder leads to C:\ (the decoys).
        RefusedRecordCase{"StepUp", "C:\\Games\\..\\"},
        RefusedRecordCase{"StepUpBelowTheGame", "C:\\Games\\Bsm\\..\\..\\"},
        // A device's name as a folder.
        RefusedRecordCase{"DeviceName", "C:\\Games\\NUL\\"},
        // The root of the drive, where the decoys lie loose.
        RefusedRecordCase{"DriveRoot", "C:\\"},
        // The game's own folder, by way of a share on this machine.
        RefusedRecordCase{"LocalShare", "\\\\localhost\\C$\\Games\\Bsm\\"},
        RefusedRecordCase{"LoopbackShare", "\\\\127.0.0.1\\C$\\"},
        // A name whose trailing dot the system drops: C:\Games\Bsm by another spelling.
        RefusedRecordCase{"TrailingDot", "C:\\Games\\Bsm.\\"}),
    [](const ::testing::TestParamInfo<RefusedRecordCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------------------------
// Links. A folder made under C:\ lets every local user change it, and the uninstall runs with
// administrator rights: a player may put a link where the game's folder or one of its subfolders
// was, pointing at another program's folder. The uninstall deletes nothing through such a link;
// what it sees there it names as left behind.

// A symbolic link at `link` (which must not be there) to the folder `target`. Under Wine a Unix
// symbolic link inside the prefix's drive shows to programs as a reparse point, as a junction
// does on Windows. Taken away again when the owner goes: removing it through the system's own
// calls would reach into the folder it points to.
class FolderLink {
 public:
  FolderLink(const std::string& link, const std::string& target) : unixLink_(e2e::UnixPath(link)) {
    EXPECT_FALSE(unixLink_.empty()) << "no Unix path for " << link << ": not under Wine?";
    EXPECT_TRUE(e2e::RunUnix("/bin/ln", {"-s", e2e::UnixPath(target), unixLink_}));
    ready_ = ui::WaitUntil(
        [&] {
          return (e2e::Attributes(link) & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                 e2e::Attributes(link) != INVALID_FILE_ATTRIBUTES;
        },
        kWaitMs);
    EXPECT_TRUE(ready_) << link << " does not show as a reparse point";
  }
  ~FolderLink() {
    if (!unixLink_.empty()) e2e::RunUnix("/bin/rm", {"-f", unixLink_});
  }
  FolderLink(const FolderLink&) = delete;
  FolderLink& operator=(const FolderLink&) = delete;
  bool Ready() const { return ready_; }

 private:
  std::string unixLink_;
  bool ready_ = false;
};

// Where the link stands, and which of the manifest's names the other program's folder holds.
struct LinkCase {
  const char* name;
  const char* linkedFolder;  // below the install directory; "" for the install directory itself
  std::vector<std::string> decoys;  // entries whose names the other folder holds
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class UninstallThroughLink : public Uninstall, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(UninstallThroughLink, DeletesNothingThroughIt) {
  const LinkCase& c = GetParam();
  const std::string dir = kPlainDir;
  const std::string decoy = kDecoyDir;
  const std::string linked = dir + c.linkedFolder;
  // The game as installed; then the folder the link replaces is emptied and taken away.
  PlantInstall(dir, Quoted(dir));
  if (HasFatalFailure()) return;
  const std::vector<std::string> manifest = bsm::Manifest(kIsDemo, false);
  for (const std::string& entry : manifest) {
    if ((dir + entry).rfind(linked, 0) == 0) DeleteFileA((dir + entry).c_str());
  }
  if (*c.linkedFolder) {
    ASSERT_TRUE(RemoveDirectoryA(NoSlash(linked).c_str())) << linked;
  } else {
    e2e::RemoveTree(NoSlash(dir));
  }
  // The other program's folder, with files named like the game's.
  for (const std::string& entry : c.decoys) {
    const std::string file = decoy + entry.substr(std::string(c.linkedFolder).size());
    e2e::MakeDirs(NoSlash(file.substr(0, file.rfind('\\') + 1)));
    e2e::WriteWholeFile(file, "the other program's " + entry);
  }
  const std::vector<std::string> decoysBefore = e2e::ListFiles(decoy);
  const FolderLink link(NoSlash(linked), NoSlash(decoy));
  ASSERT_TRUE(link.Ready());

  // Started from the CD, so that no file behind the link is the running program.
  e2e::PutSetupOnCd();
  HWND menu = WaitForMenu(Start(std::string(e2e::kCdRoot) + "setup.exe /u", e2e::kCdRoot).Pid());
  ASSERT_NE(menu, nullptr);
  // The install directory itself a link: nothing is removed, and the player is told so. A
  // subfolder: the rest goes, and what is seen behind the link is named as left.
  const bool wholeFolder = !*c.linkedFolder;
  std::string expected = wholeFolder ? e2e::FolderIsLink(NoSlash(dir)) : kNotRemovedHead;
  for (const std::string& entry : manifest) {
    if (!wholeFolder && std::find(c.decoys.begin(), c.decoys.end(), entry) != c.decoys.end())
      expected += "\n" + dir + entry;
  }
  EXPECT_EQ(UninstallAndRead(menu), expected);

  EXPECT_EQ(e2e::ListFiles(decoy), decoysBefore);
  for (const std::string& file : decoysBefore) {
    EXPECT_EQ(e2e::ReadWholeFile(decoy + file).rfind("the other program's ", 0), 0u) << file;
  }
  EXPECT_NE(e2e::Attributes(NoSlash(linked)) & FILE_ATTRIBUTE_REPARSE_POINT, 0u)
      << "the link stays";
  if (*c.linkedFolder) {
    // The rest of the game went as usual.
    std::vector<std::string> rest = e2e::ListFiles(dir);
    rest.erase(
        std::remove_if(rest.begin(), rest.end(),
                       [&](const std::string& f) { return f.rfind(c.linkedFolder, 0) == 0; }),
        rest.end());
    EXPECT_TRUE(rest.empty()) << rest.front();
  }
  if (wholeFolder) {
    // Nothing was uninstalled, so the game stays listed and can be uninstalled later.
    EXPECT_EQ(e2e::ReadStringValue(HKEY_LOCAL_MACHINE, e2e::kProductKey, "UninstallString"),
              Quoted(dir));
    EXPECT_EQ(e2e::ListFiles(GroupFolder()), e2e::GroupEntryNames(kIsDemo));
  } else {
    EXPECT_FALSE(e2e::RecordExists());
    EXPECT_FALSE(DirExists(GroupFolder()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, UninstallThroughLink,
    ::testing::Values(LinkCase{"InstallDirectoryIsALink",
                               "",
                               {"core.kvd", "bsmw.exe", "ads\\BILL1.PCX", "sfx\\TAP.sfx",
                                "setup.exe", "readme.txt"}},
                      LinkCase{"SubfolderIsALink",
                               "sfx\\",
                               {"sfx\\ERECT.sfx", "sfx\\TAP.sfx", "sfx\\dozing.sfx"}}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// A record whose command is not a text: the registry's error, and nothing removed, the record
// included. Met at the start, the error ends the menu's activation before it reads "/u", so
// the menu never offers the uninstall; met by the run itself, it ends the run.
TEST_F(Uninstall, RecordOfTheWrongTypeRemovesNothing) {
  using e2e::kWrongType;
  PlantInstall(kDefaultDir, Quoted(kDefaultDir));
  const std::vector<std::string> filesBefore = e2e::ListFiles(kDefaultDir);
  auto expectNothingRemoved = [&] {
    EXPECT_EQ(e2e::ListFiles(kDefaultDir), filesBefore);
    EXPECT_TRUE(e2e::RecordExists());
    EXPECT_EQ(e2e::ListFiles(GroupFolder()), e2e::GroupEntryNames(kIsDemo));
  };

  e2e::WriteDwordValue(HKEY_LOCAL_MACHINE, e2e::kProductKey, "UninstallString", 1);
  {
    const ui::Process& p = Start("\"" + std::string(kDefaultDir) + "setup.exe\" /u", kDefaultDir);
    const auto box = ui::WaitForMessageBox(p.Pid(), kWaitMs);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, kWrongType);
    EXPECT_TRUE(ui::AnswerMessageBox(*box, IDOK, kWaitMs));
    HWND menu = ui::WaitForWindow(kMenuCaption, p.Pid(), kWaitMs);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(e2e::ExitMenu(menu, kWaitMs), std::optional<DWORD>(0));
    expectNothingRemoved();
  }

  // The record turns bad while the uninstall menu is open.
  WriteRecord(Quoted(kDefaultDir));
  HWND menu = StartUninstall(kDefaultDir);
  ASSERT_NE(menu, nullptr);
  e2e::WriteDwordValue(HKEY_LOCAL_MACHINE, e2e::kProductKey, "UninstallString", 1);
  ui::ClickButton(ui::Control(menu, ids::InstallForm::BsmInstall));
  const auto box = ui::WaitForMessageBox(ui::WindowPid(menu), kWaitMs);
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, kWrongType);
  EXPECT_TRUE(ui::AnswerMessageBox(*box, IDOK, kWaitMs));
  expectNothingRemoved();
  EXPECT_EQ(e2e::ExitMenu(menu, kWaitMs), std::optional<DWORD>(0));
}

// No record: the first item removes nothing and says nothing; the close box ends with 0.
TEST_F(Uninstall, WithoutARecordNothingHappens) {
  PlantInstall(kDefaultDir, Quoted(kDefaultDir));
  e2e::DeleteRecord();
  const std::vector<std::string> filesBefore = e2e::ListFiles(kDefaultDir);

  HWND menu = StartUninstall(kDefaultDir);
  ASSERT_NE(menu, nullptr);
  ClickFindsNothing(menu);
  EXPECT_EQ(e2e::ListFiles(kDefaultDir), filesBefore);
  EXPECT_EQ(e2e::ListFiles(GroupFolder()), e2e::GroupEntryNames(kIsDemo));

  ui::Close(menu);
  EXPECT_EQ(processes_.back().WaitExit(kWaitMs), std::optional<DWORD>(0));
}

// Two copies started with "/u" at once: the first removes the game, the second then finds no
// record and does nothing.
TEST_F(Uninstall, StartedTwiceTheSecondFindsNothing) {
  PlantInstall(kDefaultDir, Quoted(kDefaultDir));
  HWND first = StartUninstall(kDefaultDir);
  HWND second = StartUninstall(kDefaultDir);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);

  EXPECT_EQ(UninstallAndRead(first), kComplete);
  e2e::WriteWholeFile(std::string(kDefaultDir) + "core.kvd", "put back by the player");
  ClickFindsNothing(second);
  EXPECT_TRUE(FileExists(std::string(kDefaultDir) + "core.kvd"));
  EXPECT_EQ(e2e::ListFiles(kDefaultDir), (std::vector<std::string>{"core.kvd", "setup.exe"}));

  EXPECT_EQ(e2e::ExitMenu(second, kWaitMs), std::optional<DWORD>(0));
  EXPECT_EQ(e2e::ExitMenu(first, kWaitMs), std::optional<DWORD>(0));
}

// Install through the program's own dialogs from the CD, then uninstall through the group's
// "Uninstall" shortcut: what the one leaves, the other finds and removes.
TEST_F(Uninstall, UndoesARealInstallStartedFromItsShortcut) {
  e2e::PutSetupOnCd();
  // An install takes its time under Wine on a busy machine.
  walks_.emplace_back(e2e::kCdRoot, kRunMs);
  e2e::InstallWalk& walk = walks_.back();
  walk.OpenDestination();
  walk.Confirm();
  walk.WaitForCopyDialog();
  walk.WaitForEnd();
  walk.CloseCopyDialog();
  EXPECT_EQ(walk.Exit(), 0u);
  // The install shows the new group in a shell window, which comes up on its own time; left
  // open, it would wander to the Programs folder once the group is gone.
  EXPECT_TRUE(e2e::CloseGroupWindow(kIsDemo, kWaitMs))
      << "the shell never showed the group, or it did not close";

  ASSERT_TRUE(e2e::RecordExists());
  ASSERT_EQ(e2e::ValueNames(HKEY_LOCAL_MACHINE, e2e::kProductKey).size(), 9u)
      << "the record holds what Add/Remove Programs shows";
  ASSERT_EQ(e2e::ListFiles(kDefaultDir), e2e::OnDisk(bsm::Manifest(kIsDemo, false)));
  ASSERT_EQ(e2e::ListFiles(GroupFolder()), e2e::GroupEntryNames(kIsDemo));

  const auto link = e2e::ReadShellLink(GroupFolder() + "\\Uninstall.lnk");
  ASSERT_TRUE(link.has_value());
  HWND uninstallMenu =
      WaitForMenu(Start("\"" + link->target + "\" " + link->arguments, link->workingDir).Pid());
  ASSERT_NE(uninstallMenu, nullptr);
  EXPECT_EQ(UninstallAndRead(uninstallMenu), kComplete);

  EXPECT_EQ(e2e::ListFiles(kDefaultDir), std::vector<std::string>{"setup.exe"});
  EXPECT_TRUE(e2e::ListDirs(kDefaultDir).empty());
  // Nothing of the record stays, in either root.
  EXPECT_FALSE(e2e::RecordExists());
  EXPECT_TRUE(e2e::ValueNames(HKEY_LOCAL_MACHINE, e2e::kProductKey).empty());
  EXPECT_TRUE(e2e::ValueNames(HKEY_CURRENT_USER, e2e::kProductKey).empty());
  EXPECT_FALSE(DirExists(GroupFolder()));
}

}  // namespace
