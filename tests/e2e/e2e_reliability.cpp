// Reliability end to end: the real setup.exe (demo edition) met with bad input and a machine in
// a bad state, one row per case. Each row checks what the player sees (each message word for
// word, or the copy dialog's closing text), the exit code, and what is on the disk, in the
// registry and in the Start menu afterwards. The rule behind every expectation: the program
// never writes or deletes outside what it owns, and never reports a failure as success.
//
// Drives (tests/e2e/reliability_drives.sh lays out R: and S: afresh before each run of the suite):
//   D:  the bench's sample CD, shared with the other suites and never changed here
//   R:  a private copy of the sample CD, spoilt entry by entry by the CD rows
//   S:  plenty of free space, but its folder S:\Games is a small tmpfs that fills mid-copy (as
//       root only: a case that needs it skips without it, or fails where the bench says it
//       must be there)
//   N:  never mapped
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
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
using namespace e2e;  // the program's texts and the helpers

constexpr DWORD kWaitMs = 60000;
// An install copies about 30 MB; under Wine on a busy machine that can take a while.
constexpr DWORD kRunMs = 180000;

constexpr const char* kLowSpace = kLowSpaceFullSetup;
constexpr const char* kComplete = kUninstallComplete;

constexpr char kPrivateCd[] = "R:\\";
constexpr char kSmallFolder[] = "S:\\Games";
constexpr char kDefaultDir[] = "c:\\Program Files\\Bsm\\";

const std::vector<std::string>& Entries() {
  static const std::vector<std::string> entries =
      bsm::Manifest(/*isDemo=*/true, /*minimumSetup=*/false);
  return entries;
}

std::vector<std::string> EntriesWithout(const std::vector<std::string>& gone) {
  std::vector<std::string> rest;
  for (const std::string& e : Entries()) {
    if (std::find(gone.begin(), gone.end(), e) == gone.end()) rest.push_back(e);
  }
  return rest;
}

std::string NoSlash(std::string dir) {
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  return dir;
}

std::string Quoted(const std::string& dir) { return "\"" + dir + "setup.exe\" /u"; }

std::string Group() { return e2e::GroupFolder(true); }

// A message box the player must meet, and the answer given.
struct Box {
  std::string caption, text;
  int answer;
};

Box CopyError(const std::string& source, const std::string& target, DWORD error, int answer) {
  return {kErrorCaption, CopyErrorText(source, target, error), answer};
}

// The list of files left out: the first twenty named, the rest counted.
Box NotCopied(const std::vector<std::string>& targets) {
  constexpr size_t kNamed = 20;
  std::string text = kNotCopiedHead;
  for (size_t i = 0; i < targets.size() && i < kNamed; ++i) text += "\n" + targets[i];
  if (targets.size() > kNamed) text += "\nand " + std::to_string(targets.size() - kNamed) + " more";
  return {kWarningCaption, text, IDOK};
}

// Paths outside the default destination that rows install into; cleaned before and after.
const char* const kScratchDirs[] = {"C:\\X", "C:\\Games", "C:\\Bsm", "C:\\LongPath", "C:\\Gone"};
constexpr char kScratchFile[] = "C:\\BsmFile";
// A file of the player's at the drive's root, beside a game installed there.
constexpr char kPlayersRootFile[] = "C:\\player-notes.txt";

// The game installed into a drive's root leaves its files there; only those go.
void CleanDriveRootInstall() {
  for (const std::string& e : Entries()) {
    SetFileAttributesA(("C:\\" + e).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(("C:\\" + e).c_str());
  }
  for (const char* d : {"C:\\Ads", "C:\\Music", "C:\\sfx"}) RemoveDirectoryA(d);
}

class Reliability : public ::testing::Test {
 protected:
  void SetUp() override {
    Clean();
    e2e::PutSetupOnCd();
    ASSERT_FALSE(e2e::ProgramsFolder().empty()) << "the prefix has no Start-menu Programs folder";
    if (HavePrivateCd()) {
      const std::string target = std::string(kPrivateCd) + "setup.exe";
      SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
      ASSERT_TRUE(CopyFileA(e2e::SetupUnderTest().c_str(), target.c_str(), FALSE));
      privateCdBefore_ = e2e::ListFiles(kPrivateCd);
    }
  }

  void TearDown() override {
    for (const ui::Process& p : processes_) p.Kill();
    for (const e2e::InstallWalk& walk : walks_) walk.Process().Kill();
    e2e::CloseFolderWindows("Desktop");
    for (auto undo = undo_.rbegin(); undo != undo_.rend(); ++undo) (*undo)();
    Clean();
  }

  static void Clean() {
    e2e::CleanMachine();
    for (const char* d : kScratchDirs) e2e::RemoveTree(d);
    DeleteFileA(kScratchFile);
    DeleteFileA(kPlayersRootFile);
    CleanDriveRootInstall();
    if (DirExists(kSmallFolder)) {
      for (const std::string& name : e2e::ListDirs(kSmallFolder))
        e2e::RemoveTree(std::string(kSmallFolder) + "\\" + name);
      for (const std::string& name : e2e::ListFiles(kSmallFolder))
        DeleteFileA((std::string(kSmallFolder) + "\\" + name).c_str());
    }
  }

  static bool HavePrivateCd() { return DirExists(kPrivateCd); }
  static bool HaveSmallFolder() { return DirExists(kSmallFolder); }

  // ---- The program.

  // A walk of an install: setup.exe started from a CD's root with that root as working
  // directory, as autorun or a player starts it, or with another folder as working directory.
  e2e::InstallWalk& StartWalk(const std::string& cdRoot = e2e::kCdRoot,
                              const std::string& workingDir = "") {
    walks_.emplace_back(cdRoot, kWaitMs, workingDir);
    pid_ = walks_.back().Pid();
    current_ = &walks_.back().Process();
    return walks_.back();
  }

  // The installed copy started with "/u" from the install directory, as the group's
  // "Uninstall" shortcut starts it.
  HWND StartUninstall(const std::string& dir) {
    HWND menu = Start(Quoted(dir), dir, kUninstallCaption);
    EXPECT_TRUE(ui::WaitUntil(
        [&] { return ui::Text(ui::Control(menu, ids::InstallForm::Label1)) == kUninstallItem; },
        kWaitMs));
    return menu;
  }

  HWND Start(const std::string& commandLine, const std::string& workingDir, const char* caption) {
    processes_.push_back(ui::Process::Start(commandLine, workingDir));
    pid_ = processes_.back().Pid();
    current_ = &processes_.back();
    HWND w = ui::WaitForWindow(caption, pid_, kWaitMs);
    if (!w)
      throw std::runtime_error(std::string("no window \"") + caption + "\" after " + commandLine);
    return w;
  }

  // The program started last.
  const ui::Process& Current() const { return *current_; }

  // The first item's click; the destination dialog, with `destination` typed into it, confirmed.
  static void ChooseDestination(e2e::InstallWalk& walk, const std::string& destination) {
    walk.OpenDestination();
    walk.SetDestination(destination);
    walk.Confirm();
  }

  // The next message box of the program; it must be `want`, and gets its answer.
  void Meet(const Box& want) {
    const auto got = ui::WaitForMessageBox(pid_, kRunMs);
    ASSERT_TRUE(got.has_value()) << "no box \"" << want.text << "\"";
    EXPECT_EQ(got->caption, want.caption);
    EXPECT_EQ(got->text, want.text);
    ASSERT_TRUE(ui::AnswerMessageBox(*got, want.answer, kWaitMs));
  }

  void MeetAll(const std::vector<Box>& boxes) {
    for (const Box& b : boxes) {
      Meet(b);
      if (HasFatalFailure()) return;
    }
  }

  // No message box of the program is open.
  void ExpectNoBox() {
    for (HWND w : ui::FindWindows(pid_))
      EXPECT_NE(ui::ClassName(w), "#32770") << "a box is open: " << ui::Text(w);
  }

  // Waits for the run's end (the copy dialog's OK usable) and returns the dialog's closing text.
  static std::string RunEnd(HWND copyDlg) {
    HWND done = ui::Control(copyDlg, ids::CopyDlg::DoneBtn);
    if (!ui::WaitUntil([&] { return ui::IsEnabled(done); }, kRunMs)) {
      throw std::runtime_error("the run never ended; the copy dialog reads \"" +
                               ui::Text(ui::Control(copyDlg, ids::CopyDlg::FileName)) + "\"");
    }
    return ui::Text(ui::Control(copyDlg, ids::CopyDlg::FileName));
  }

  // A run that made the group has the shell open it in a window of its own, a moment after the
  // run. Waited for and closed, so that no window is left behind on a group that the next
  // test deletes (the shell would keep it open as "Desktop").
  static void CloseGroupWindow() {
    EXPECT_TRUE(e2e::CloseGroupWindow(true, kWaitMs))
        << "the shell never showed the group, or it did not close";
  }

  // A whole install from the sample CD into `dir` (as typed), answered by nothing but OK.
  void InstallThrough(const std::string& typed, const std::string& cdRoot = e2e::kCdRoot) {
    e2e::InstallWalk& walk = StartWalk(cdRoot);
    ChooseDestination(walk, typed);
    ASSERT_EQ(RunEnd(walk.WaitForCopyDialog()), kSucceeded);
    walk.CloseCopyDialog();
    ASSERT_EQ(walk.Exit(), 0u);
    CloseGroupWindow();
  }

  // The uninstall from the installed copy; the text of its closing message.
  std::string UninstallFrom(const std::string& dir) {
    const std::string text = e2e::UninstallIn(StartUninstall(dir), kRunMs);
    EXPECT_EQ(Current().WaitExit(kWaitMs), std::optional<DWORD>(0));
    return text;
  }

  // ---- What is on the machine.

  // Every manifest file in `dir`, byte for byte the CD's, with the archive attribute alone.
  // Unless `dir` is a drive's root, nothing else lies there but `extra`.
  static void ExpectInstalled(const std::string& dir, const std::vector<std::string>& entries,
                              const std::vector<std::string>& extra = {}) {
    for (const std::string& e : entries) {
      const std::string target = dir + e;
      EXPECT_EQ(e2e::Attributes(target), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE)) << target;
      EXPECT_TRUE(e2e::ReadWholeFile(target) == e2e::ReadWholeFile(std::string(e2e::kCdRoot) + e))
          << target << " differs from the CD's";
    }
    if (dir.size() > 3) {
      std::vector<std::string> expected = OnDisk(entries);
      expected.insert(expected.end(), extra.begin(), extra.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(e2e::ListFiles(dir), expected);
    }
  }

  // The record as the install writes it for `dir`, and the Start-menu group with its five
  // entries; or neither when `dir` is empty.
  static void ExpectRecordAndGroup(const std::string& dir) {
    if (dir.empty()) {
      EXPECT_FALSE(e2e::RecordExists());
      EXPECT_FALSE(DirExists(Group()));
      return;
    }
    EXPECT_EQ(e2e::ReadStringValue(HKEY_LOCAL_MACHINE, e2e::kProductKey, "UninstallString"),
              Quoted(dir));
    EXPECT_EQ(e2e::ListFiles(Group()), GroupEntryNames(true));
  }

  // The private CD holds what it held at the start, and nothing more.
  void ExpectPrivateCdUnchanged() {
    if (HavePrivateCd()) {
      EXPECT_EQ(e2e::ListFiles(kPrivateCd), privateCdBefore_);
    }
  }

  std::deque<ui::Process> processes_;
  std::deque<e2e::InstallWalk> walks_;
  const ui::Process* current_ = nullptr;
  DWORD pid_ = 0;
  std::vector<std::string> privateCdBefore_;
  std::vector<std::function<void()>> undo_;
};

// =============================================================================================
// Destinations, as the player types them into the destination dialog. The run is started from
// the private CD, so that a destination taken relative to the working directory could spoil
// only that copy; each row then checks that even the copy is as it was.

struct DestinationCase {
  const char* name;
  std::function<std::string()> typed;
  std::function<void()> before;  // the machine's state before the run
  std::function<std::vector<Box>()> boxes;
  const char* closing;          // the copy dialog's last text; null: no copy dialog at all
  std::string installDir;       // where the game must be afterwards; empty: nowhere
  std::function<void()> after;  // further checks of what is left
};

void PrintTo(const DestinationCase& c, std::ostream* os) { *os << c.name; }

class Destination : public Reliability, public ::testing::WithParamInterface<DestinationCase> {};

// A path of 288 characters: three folders of 90 characters below C:\LongPath, then "Bsm".
std::string LongDestination() {
  return "c:\\LongPath\\" + std::string(90, 'a') + "\\" + std::string(90, 'b') + "\\" +
         std::string(90, 'c') + "\\Bsm";
}

TEST_P(Destination, EndsAsThePlayerExpects) {
  const DestinationCase& c = GetParam();
  ASSERT_TRUE(HavePrivateCd()) << "no private CD R: (tests/e2e/reliability_drives.sh up)";
  if (c.before) c.before();
  const std::string typed = c.typed();
  // A refusal makes nothing: whatever the system would make of the typed name (a folder of
  // the part before the character, or one whose name carries it), it would show at C:'s root.
  const std::vector<std::string> rootDirs = e2e::ListDirs("C:\\");
  const std::vector<std::string> rootFiles = e2e::ListFilesHere("C:\\");

  e2e::InstallWalk& walk = StartWalk(kPrivateCd);
  HWND menu = walk.Menu();
  ChooseDestination(walk, typed);
  MeetAll(c.boxes ? c.boxes() : std::vector<Box>{});
  if (HasFatalFailure()) return;
  if (c.closing) {
    HWND copyDlg = walk.WaitForCopyDialog();
    EXPECT_EQ(RunEnd(copyDlg), c.closing);
    EXPECT_EQ(ui::ProgressPos(ui::Control(copyDlg, ids::CopyDlg::ProgressBar)) == 100,
              std::string(c.closing) != kAborted);
    ExpectNoBox();
    walk.CloseCopyDialog();
    if (std::string(c.closing) != kAborted) CloseGroupWindow();
  } else {
    EXPECT_TRUE(ui::WaitUntil([&] { return ui::IsEnabled(menu); }, kWaitMs));
    for (HWND w : ui::FindWindows(pid_)) {
      EXPECT_NE(ui::Text(w), kCopyCaption);
      EXPECT_NE(ui::Text(w), kDestinationCaption);
    }
    EXPECT_EQ(e2e::ListDirs("C:\\"), rootDirs);
    EXPECT_EQ(e2e::ListFilesHere("C:\\"), rootFiles);
  }
  EXPECT_EQ(walk.Exit(), 0u);

  if (!c.installDir.empty()) ExpectInstalled(c.installDir, Entries());
  ExpectRecordAndGroup(c.installDir);
  ExpectPrivateCdUnchanged();
  if (c.after) c.after();
}

const std::string kFirst = "core.kvd";
const std::string kFirstOnCd = std::string(kPrivateCd) + kFirst;

INSTANTIATE_TEST_SUITE_P(
    Typed, Destination,
    ::testing::Values(
        // The root of drive C: the game's files would lie loose among the drive's own, and its
        // uninstall would have to delete there. Refused before anything is made.
        DestinationCase{"DriveRoot", [] { return std::string("c:\\"); }, nullptr,
                        [] {
                          return std::vector<Box>{{"Error", kNotADriveRoot, IDOK}};
                        },
                        nullptr, "",
                        [] {
                          for (const char* d : {"C:\\Ads", "C:\\Music", "C:\\sfx"})
                            EXPECT_FALSE(DirExists(d)) << d;
                        }},
        // Names the system would read otherwise than the player: a step up, a device, a
        // folder name whose trailing dot the system drops. Each refused with its own message
        // before anything is made.
        DestinationCase{"StepUp", [] { return std::string("c:\\Games\\..\\Bsm"); }, nullptr,
                        [] {
                          return std::vector<Box>{{"Error", kNoDotSteps, IDOK}};
                        },
                        nullptr, "",
                        [] {
                          EXPECT_FALSE(DirExists("c:\\Games"));
                          EXPECT_FALSE(DirExists("c:\\Bsm"));
                        }},
        DestinationCase{"DeviceName", [] { return std::string("c:\\Games\\com1.Bsm"); }, nullptr,
                        [] {
                          return std::vector<Box>{{"Error", kNoDeviceNames, IDOK}};
                        },
                        nullptr, "", [] { EXPECT_FALSE(DirExists("c:\\Games")); }},
        DestinationCase{"NameEndingInADot", [] { return std::string("c:\\Games.\\Bsm"); }, nullptr,
                        [] {
                          return std::vector<Box>{{"Error", kNoTrailingDotOrBlank, IDOK}};
                        },
                        nullptr, "", [] { EXPECT_FALSE(DirExists("c:\\Games")); }},
        // Four characters: the folder is made and gets its backslash.
        DestinationCase{"FourCharacters", [] { return std::string("c:\\X"); }, nullptr, nullptr,
                        kSucceeded, "c:\\X\\", nullptr},
        // Relative to nothing the player can see (the working directory is the CD): refused
        // with a message, and the dialog's action ends as after Cancel. Nothing is written,
        // not even on the CD.
        DestinationCase{"Relative", [] { return std::string("Games\\Bsm"); }, nullptr,
                        [] {
                          return std::vector<Box>{{kErrorCaption, kNeedFullPath, IDOK}};
                        },
                        nullptr, "", [] { EXPECT_FALSE(DirExists("R:\\Games")); }},
        // A network share that is not there: its free space cannot be measured, so the
        // low-space message comes first; after OK the first copy fails and Abort ends the run
        // with nothing made. (Wine reports the share it cannot reach as a path not found.)
        DestinationCase{"UncShare", [] { return std::string("\\\\server\\share\\Bsm"); }, nullptr,
                        [] {
                          return std::vector<Box>{
                              {kErrorCaption, kLowSpace, IDOK},
                              CopyError(kFirstOnCd, "\\\\server\\share\\Bsm\\" + kFirst,
                                        ERROR_PATH_NOT_FOUND, IDABORT)};
                        },
                        kAborted, "", nullptr},
        // A drive that does not exist: the same road.
        DestinationCase{"MissingDrive", [] { return std::string("n:\\Bsm"); }, nullptr,
                        [] {
                          return std::vector<Box>{{kErrorCaption, kLowSpace, IDOK},
                                                  CopyError(kFirstOnCd, "n:\\Bsm\\" + kFirst,
                                                            ERROR_PATH_NOT_FOUND, IDABORT)};
                        },
                        kAborted, "", nullptr},
        // Longer than 260 characters: the system refuses it; Abort takes away the folders the
        // run could make on the way.
        DestinationCase{"LongerThan260", LongDestination, nullptr,
                        [] {
                          return std::vector<Box>{CopyError(kFirstOnCd,
                                                            LongDestination() + "\\" + kFirst,
                                                            ERROR_PATH_NOT_FOUND, IDABORT)};
                        },
                        kAborted, "", [] { EXPECT_FALSE(DirExists("C:\\LongPath")); }},
        // Characters the system refuses in names: refused with a message before anything is
        // made (C:'s root is as it was). A '"' would also end the record's quoted path and point a
        // later uninstall at another folder; a ':' past the drive names a stream of a file.
        DestinationCase{"RefusedCharacter", [] { return std::string("c:\\a|b"); }, nullptr,
                        [] {
                          return std::vector<Box>{{"Error", kRefusedCharacters, IDOK}};
                        },
                        nullptr, "", nullptr},
        DestinationCase{"DoubleQuote", [] { return std::string("c:\\Games\\Bsm\" c:\\Bsm\\x"); },
                        nullptr,
                        [] {
                          return std::vector<Box>{{"Error", kRefusedCharacters, IDOK}};
                        },
                        nullptr, "",
                        [] {
                          EXPECT_FALSE(DirExists("c:\\Games"));
                          EXPECT_FALSE(DirExists("c:\\Bsm"));
                        }},
        DestinationCase{"ColonPastTheDrive", [] { return std::string("c:\\Games:Bsm"); }, nullptr,
                        [] {
                          return std::vector<Box>{{"Error", kRefusedCharacters, IDOK}};
                        },
                        nullptr, "", nullptr},
        // Raw and device paths, which the system takes past its ordinary handling of names.
        DestinationCase{"RawPath", [] { return std::string("\\\\?\\c:\\Bsm"); }, nullptr,
                        [] {
                          return std::vector<Box>{{"Error", kOrdinaryPathNeeded, IDOK}};
                        },
                        nullptr, "", [] { EXPECT_FALSE(DirExists("c:\\Bsm")); }},
        DestinationCase{"DevicePath", [] { return std::string("\\\\.\\c:\\Bsm"); }, nullptr,
                        [] {
                          return std::vector<Box>{{"Error", kOrdinaryPathNeeded, IDOK}};
                        },
                        nullptr, "", [] { EXPECT_FALSE(DirExists("c:\\Bsm")); }},
        // Forward slashes, as players type them: the folders, the record and the links carry
        // backslashes, as for the backslash twin (its uninstall: the test
        // ForwardSlashInstallUninstallsLikeItsBackslashTwin).
        DestinationCase{"ForwardSlashes", [] { return std::string("C:/Games/Bsm"); }, nullptr,
                        nullptr, kSucceeded, "C:\\Games\\Bsm\\",
                        [] {
                          EXPECT_EQ(e2e::ListDirs("C:\\Games"), std::vector<std::string>{"Bsm"});
                          EXPECT_EQ(e2e::ListDirs("C:\\Games\\Bsm"),
                                    (std::vector<std::string>{"Ads", "Music", "sfx"}));
                          for (const char* name : {"\\Brassmoor Demo.lnk", "\\Uninstall.lnk"}) {
                            const auto link = e2e::ReadShellLink(Group() + name);
                            ASSERT_TRUE(link.has_value()) << name;
                            EXPECT_EQ(link->workingDir, "C:\\Games\\Bsm\\") << name;
                            EXPECT_EQ(link->target.rfind("C:\\Games\\Bsm\\", 0), 0u)
                                << link->target;
                            EXPECT_EQ(link->target.find('/'), std::string::npos) << link->target;
                          }
                        }},
        // Every file left out (the player chose Ignore each time): nothing was installed, so
        // nothing stays and nothing claims an installation, as after Abort.
        DestinationCase{
            "EveryFileIgnored", [] { return std::string(kScratchFile); },
            [] { e2e::WriteWholeFile(kScratchFile, "the player's file"); },
            [] {
              std::vector<Box> boxes;
              for (const std::string& e : Entries()) {
                boxes.push_back(CopyError(kPrivateCd + e, std::string(kScratchFile) + "\\" + e,
                                          ERROR_PATH_NOT_FOUND, IDIGNORE));
              }
              return boxes;
            },
            kAborted, "", [] { EXPECT_EQ(e2e::ReadWholeFile(kScratchFile), "the player's file"); }},
        // Trailing blanks and dots, which the system drops from a folder's name: the game goes
        // into the folder the system makes, and the record names that folder.
        DestinationCase{
            "TrailingBlanksAndDots", [] { return std::string("c:\\Games\\Bsm. . "); }, nullptr,
            nullptr, kSucceeded, "c:\\Games\\Bsm\\",
            [] { EXPECT_EQ(e2e::ListDirs("c:\\Games"), std::vector<std::string>{"Bsm"}); }},
        // A file where the folder should be: every copy fails; Abort leaves the player's file
        // as it was.
        DestinationCase{"ExistingFile", [] { return std::string(kScratchFile); },
                        [] { e2e::WriteWholeFile(kScratchFile, "the player's file"); },
                        [] {
                          return std::vector<Box>{
                              CopyError(kFirstOnCd, std::string(kScratchFile) + "\\" + kFirst,
                                        ERROR_PATH_NOT_FOUND, IDABORT)};
                        },
                        kAborted, "",
                        [] {
                          EXPECT_TRUE(FileExists(kScratchFile));
                          EXPECT_EQ(e2e::ReadWholeFile(kScratchFile), "the player's file");
                        }}),
    [](const ::testing::TestParamInfo<DestinationCase>& info) {
      return std::string(info.param.name);
    });

// A game installed into a destination typed with forward slashes uninstalls like its backslash
// twin: the game's files go, the player's stay.
TEST_F(Reliability, ForwardSlashInstallUninstallsLikeItsBackslashTwin) {
  InstallThrough("C:/Games/Bsm");
  if (HasFatalFailure()) return;
  const std::string dir = "C:\\Games\\Bsm\\";
  ExpectRecordAndGroup(dir);
  e2e::WriteWholeFile(dir + "SAVEGAME.SAV", "the player's saved game");
  EXPECT_EQ(UninstallFrom(dir), kComplete);
  EXPECT_EQ(e2e::ListFiles(dir), (std::vector<std::string>{"SAVEGAME.SAV", "setup.exe"}));
  EXPECT_TRUE(e2e::ListDirs(dir).empty());
  ExpectRecordAndGroup("");
}

// Started from another folder (a player on drive C: types R:\setup.exe in a command prompt), the
// program still reads the game's files from the CD it lies on.
TEST_F(Reliability, StartedFromAnotherFolderReadsTheCdBesideIt) {
  ASSERT_TRUE(HavePrivateCd()) << "no private CD R: (tests/e2e/reliability_drives.sh up)";
  // The working directory holds a file of a manifest name, which must not be taken.
  e2e::MakeDirs("C:\\X");
  e2e::WriteWholeFile("C:\\X\\" + kFirst, "not the game's");
  e2e::InstallWalk& walk = StartWalk(kPrivateCd, "C:\\X");
  ChooseDestination(walk, NoSlash(kDefaultDir));
  HWND copyDlg = walk.WaitForCopyDialog();
  ASSERT_EQ(RunEnd(copyDlg), kSucceeded);
  ExpectNoBox();
  walk.CloseCopyDialog();
  CloseGroupWindow();
  EXPECT_EQ(walk.Exit(), 0u);
  ExpectInstalled(kDefaultDir, Entries());
  ExpectRecordAndGroup(kDefaultDir);
}

// Many files left out: the closing list names the first twenty and counts the rest, so that
// the box and its OK button stay on the screen. Files of the player's stand where the
// subfolders would go, so every entry in a subfolder fails.
TEST_F(Reliability, ALongListOfFilesLeftOutFitsTheScreen) {
  const std::string dir = "C:\\Games\\Bsm\\";
  e2e::MakeDirs(NoSlash(dir));
  for (const char* sub : {"Ads", "Music", "sfx"})
    e2e::WriteWholeFile(dir + sub, "the player's file");
  std::vector<std::string> left;
  for (const std::string& e : Entries()) {
    if (e.find('\\') != std::string::npos) left.push_back(dir + e);
  }
  ASSERT_GT(left.size(), 20u);

  e2e::InstallWalk& walk = StartWalk();
  ChooseDestination(walk, NoSlash(dir));
  HWND copyDlg = walk.WaitForCopyDialog();
  size_t ignored = 0;
  std::optional<ui::MessageBoxInfo> box;
  while ((box = ui::WaitForMessageBox(pid_, kRunMs)) && box->caption == "Error") {
    ++ignored;
    ASSERT_TRUE(ui::AnswerMessageBox(*box, IDIGNORE, kWaitMs));
  }
  ASSERT_TRUE(box.has_value()) << "no list of the files left out";
  EXPECT_EQ(ignored, left.size());
  EXPECT_EQ(box->caption, "Warning");
  EXPECT_EQ(box->text, NotCopied(left).text);
  const RECT r = ui::WindowRect(box->hwnd);
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.bottom, GetSystemMetrics(SM_CYSCREEN));
  const RECT ok = ui::WindowRect(GetDlgItem(box->hwnd, IDOK));
  EXPECT_LE(ok.bottom, GetSystemMetrics(SM_CYSCREEN));
  ASSERT_TRUE(ui::AnswerMessageBox(*box, IDOK, kWaitMs));
  EXPECT_EQ(RunEnd(copyDlg), kIncomplete);
  walk.CloseCopyDialog();
  CloseGroupWindow();
  EXPECT_EQ(walk.Exit(), 0u);
  ExpectRecordAndGroup(dir);
  for (const char* sub : {"Ads", "Music", "sfx"})
    EXPECT_EQ(e2e::ReadWholeFile(dir + sub), "the player's file");
}

// =============================================================================================
// The CD: one entry of the private CD spoilt; the default destination.

enum class Spoil { Missing, ReadOnly, Folder, Empty };

struct CdCase {
  const char* name;
  const char* entry;
  Spoil spoil;
  std::function<std::vector<Box>()> boxes;
  const char* closing;
  bool installed;  // the game counts as installed afterwards: files, record and group
};

void PrintTo(const CdCase& c, std::ostream* os) { *os << c.name; }

class CdEntry : public Reliability, public ::testing::WithParamInterface<CdCase> {
 protected:
  // Spoils the entry on the private CD; teardown puts it back.
  void SpoilEntry(const std::string& entry, Spoil spoil) {
    const std::string path = kPrivateCd + entry;
    const std::string away = path + ".away";
    if (spoil == Spoil::ReadOnly) {
      ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
      undo_.push_back([path] { SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL); });
      return;
    }
    ASSERT_TRUE(MoveFileA(path.c_str(), away.c_str())) << path;
    undo_.push_back([path, away] {
      RemoveDirectoryA(path.c_str());
      DeleteFileA(path.c_str());
      MoveFileA(away.c_str(), path.c_str());
    });
    if (spoil == Spoil::Folder) {
      ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
    }
    if (spoil == Spoil::Empty) e2e::WriteWholeFile(path, "");
  }
};

TEST_P(CdEntry, EndsAsThePlayerExpects) {
  const CdCase& c = GetParam();
  ASSERT_TRUE(HavePrivateCd()) << "no private CD R: (tests/e2e/reliability_drives.sh up)";
  SpoilEntry(c.entry, c.spoil);
  if (HasFatalFailure()) return;
  const std::string target = kDefaultDir + std::string(c.entry);

  e2e::InstallWalk& walk = StartWalk(kPrivateCd);
  ChooseDestination(walk, NoSlash(kDefaultDir));
  HWND copyDlg = walk.WaitForCopyDialog();
  MeetAll(c.boxes ? c.boxes() : std::vector<Box>{});
  if (HasFatalFailure()) return;
  EXPECT_EQ(RunEnd(copyDlg), c.closing);
  ExpectNoBox();
  walk.CloseCopyDialog();
  if (c.installed) CloseGroupWindow();
  EXPECT_EQ(walk.Exit(), 0u);

  if (!c.installed) {
    EXPECT_FALSE(DirExists(kDefaultDir));
    EXPECT_TRUE(DirExists("c:\\Program Files"));
    ExpectRecordAndGroup("");
    return;
  }
  ExpectRecordAndGroup(kDefaultDir);
  switch (c.spoil) {
    case Spoil::Missing:
      ExpectInstalled(kDefaultDir, EntriesWithout({c.entry}));
      break;
    case Spoil::ReadOnly:  // ExpectInstalled checks that the copy has the archive attribute only
      ExpectInstalled(kDefaultDir, Entries());
      break;
    case Spoil::Empty:
      ExpectInstalled(kDefaultDir, EntriesWithout({c.entry}), OnDisk({c.entry}));
      EXPECT_EQ(e2e::ReadWholeFile(target), "");
      EXPECT_EQ(e2e::Attributes(target), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
      break;
    case Spoil::Folder:
      break;
  }
}

const std::string kMissingEntry = "ads\\BILL2.PCX";
const std::string kFolderEntry = "walk.txt";

INSTANTIATE_TEST_SUITE_P(
    Spoilt, CdEntry,
    ::testing::Values(
        // A missing entry: the copy error; Ignore goes on, the run ends "incomplete" and lists
        // the file; the rest, the group and the record are there, so that the player can
        // uninstall.
        CdCase{"MissingEntry", "ads\\BILL2.PCX", Spoil::Missing,
               [] {
                 return std::vector<Box>{
                     CopyError(kPrivateCd + kMissingEntry, kDefaultDir + kMissingEntry,
                               ERROR_FILE_NOT_FOUND, IDIGNORE),
                     NotCopied({kDefaultDir + kMissingEntry})};
               },
               kIncomplete, true},
        // A read-only entry: its copy has the archive attribute only.
        CdCase{"ReadOnlyEntry", "readme.txt", Spoil::ReadOnly, nullptr, kSucceeded, true},
        // An entry that is a folder cannot be copied as a file; Abort leaves nothing of the run.
        CdCase{"EntryIsAFolder", "walk.txt", Spoil::Folder,
               [] {
                 return std::vector<Box>{CopyError(kPrivateCd + kFolderEntry,
                                                   kDefaultDir + kFolderEntry, ERROR_ACCESS_DENIED,
                                                   IDABORT)};
               },
               kAborted, false},
        // An empty file is a file like any other: copied empty.
        CdCase{"EmptyEntry", "sfx\\TAP.sfx", Spoil::Empty, nullptr, kSucceeded, true}),
    [](const ::testing::TestParamInfo<CdCase>& info) { return std::string(info.param.name); });

// =============================================================================================
// The disk fills up mid-copy: S:\Games is a small tmpfs mounted on a folder of a drive with
// plenty of room. The room is asked of the folder itself, so the low-space question comes; the
// player goes on all the same and the copy runs out of room half-way. A file of the test's
// takes up part of the room.

enum class Answer { RetryAfterRoomIsMade, IgnoreEach, Abort };

struct DiskCase {
  const char* name;
  Answer answer;
};

void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.name; }

class DiskFull : public Reliability, public ::testing::WithParamInterface<DiskCase> {};

TEST_P(DiskFull, EndsAsThePlayerExpects) {
  BSM_NEED_SETUP(HaveSmallFolder(),
                 "no drive S: with its small folder S:\\Games (a tmpfs needs root)");
  const std::string filler = std::string(kSmallFolder) + "\\filler.bin";
  e2e::WriteWholeFile(filler, std::string(10 * 1024 * 1024, 'f'));
  const std::string dir = std::string(kSmallFolder) + "\\Bsm\\";
  // Which files find no room, by the sizes of the CD's files and the room left in the folder.
  const std::int64_t room = FreeBytes(kSmallFolder);
  const std::int64_t cluster = ClusterBytes(kSmallFolder);
  const std::vector<std::string> noRoom = EntriesWithoutRoom(Entries(), room, cluster, false);
  const std::vector<std::string> noRoomEach = EntriesWithoutRoom(Entries(), room, cluster, true);
  ASSERT_EQ(noRoom.size(), 1u) << "the whole game fits into " << kSmallFolder;

  e2e::InstallWalk& walk = StartWalk();
  ChooseDestination(walk, NoSlash(dir));
  HWND copyDlg = walk.WaitForCopyDialog();
  const auto lowSpace = ui::WaitForMessageBox(pid_, kRunMs);
  ASSERT_TRUE(lowSpace.has_value()) << "no low-space question";
  EXPECT_EQ(lowSpace->text, kLowSpace);
  ASSERT_TRUE(ui::AnswerMessageBox(*lowSpace, IDOK, kWaitMs));

  // The box that names `entry` as the file that did not fit; that file has left nothing behind.
  auto diskFullBox = [&](const std::string& entry) -> std::optional<ui::MessageBoxInfo> {
    const auto box = ui::WaitForMessageBox(pid_, kRunMs);
    if (!box || box->caption != kErrorCaption) return box;
    EXPECT_EQ(box->text, CopyErrorText(kCdRoot + entry, dir + entry, ERROR_DISK_FULL));
    EXPECT_EQ(box->buttonIds, (std::vector<int>{IDABORT, IDRETRY, IDIGNORE}));
    EXPECT_FALSE(FileExists(dir + entry)) << entry;
    return box;
  };
  auto first = diskFullBox(noRoom.front());
  ASSERT_TRUE(first.has_value()) << "the copy never ran out of room";
  ASSERT_EQ(first->caption, kErrorCaption);
  const auto firstLeftOut = std::find(Entries().begin(), Entries().end(), noRoom.front());
  EXPECT_EQ(e2e::ListFiles(dir), OnDisk(std::vector<std::string>(Entries().begin(), firstLeftOut)));

  switch (GetParam().answer) {
    case Answer::RetryAfterRoomIsMade: {
      ASSERT_TRUE(DeleteFileA(filler.c_str()));
      ASSERT_TRUE(ui::AnswerMessageBox(*first, IDRETRY, kWaitMs));
      EXPECT_EQ(RunEnd(copyDlg), kSucceeded);
      ExpectNoBox();
      walk.CloseCopyDialog();
      CloseGroupWindow();
      ExpectInstalled(dir, Entries());
      ExpectRecordAndGroup(dir);
      break;
    }
    case Answer::IgnoreEach: {
      // Every file that does not fit asks again, in the CD's order; then the list of those
      // left out.
      std::optional<ui::MessageBoxInfo> box = first;
      for (size_t i = 1; i <= noRoomEach.size(); ++i) {
        ASSERT_TRUE(box.has_value());
        ASSERT_EQ(box->caption, kErrorCaption) << "a box for " << noRoomEach[i - 1];
        ASSERT_TRUE(ui::AnswerMessageBox(*box, IDIGNORE, kWaitMs));
        box = diskFullBox(i < noRoomEach.size() ? noRoomEach[i] : std::string());
      }
      ASSERT_TRUE(box.has_value()) << "no list of the files left out";
      std::vector<std::string> targets;
      for (const std::string& e : noRoomEach) targets.push_back(dir + e);
      EXPECT_EQ(box->caption, kWarningCaption);
      EXPECT_EQ(box->text, NotCopied(targets).text);
      ASSERT_TRUE(ui::AnswerMessageBox(*box, IDOK, kWaitMs));
      EXPECT_EQ(RunEnd(copyDlg), kIncomplete);
      ExpectNoBox();
      walk.CloseCopyDialog();
      CloseGroupWindow();
      ExpectInstalled(dir, EntriesWithout(noRoomEach));
      ExpectRecordAndGroup(dir);
      EXPECT_EQ(e2e::ReadWholeFile(filler).size(), 10u * 1024 * 1024);
      break;
    }
    case Answer::Abort: {
      ASSERT_TRUE(ui::AnswerMessageBox(*first, IDABORT, kWaitMs));
      EXPECT_EQ(RunEnd(copyDlg), kAborted);
      ExpectNoBox();
      walk.CloseCopyDialog();
      // Nothing of this run: the drive holds the test's file alone.
      EXPECT_EQ(e2e::ListFiles(kSmallFolder), std::vector<std::string>{"filler.bin"});
      EXPECT_TRUE(e2e::ListDirs(kSmallFolder).empty());
      ExpectRecordAndGroup("");
      break;
    }
  }
  EXPECT_EQ(walk.Exit(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DiskFull,
    ::testing::Values(DiskCase{"RetryAfterRoomIsMade", Answer::RetryAfterRoomIsMade},
                      DiskCase{"IgnoreEach", Answer::IgnoreEach}, DiskCase{"Abort", Answer::Abort}),
    [](const ::testing::TestParamInfo<DiskCase>& info) { return std::string(info.param.name); });

// =============================================================================================
// The registry: the record of a real install into the default destination, changed as a
// registry cleaner, an older copy or a hand edit might leave it. Then the player starts the
// CD (what the menu offers, what Play starts) and the uninstall (what it says and removes).

struct RecordCase {
  const char* name;
  std::function<void()> spoil;
  // The next start from the CD.
  const char* startBox;  // the message shown at start; null: none
  std::string played;    // the command line of the game Play starts; empty: none starts
  // The uninstall from the installed copy.
  const char* closing;  // its closing message; null: the start's error and nothing else
  bool filesGo;         // the game's files are removed (setup.exe stays, running)
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class Record : public Reliability, public ::testing::WithParamInterface<RecordCase> {};

void SetUninstallString(const std::string& value) {
  e2e::WriteStringValue(HKEY_LOCAL_MACHINE, e2e::kProductKey, "UninstallString", value);
}

TEST_P(Record, EndsAsThePlayerExpects) {
  const RecordCase& c = GetParam();
  InstallThrough(NoSlash(kDefaultDir));
  if (HasFatalFailure()) return;
  c.spoil();
  const std::vector<std::string> installed = e2e::ListFiles(kDefaultDir);

  // The CD's menu: the record counts as an installation, so the first item plays.
  e2e::InstallWalk& walk = StartWalk();
  HWND menu = walk.Menu();
  if (c.startBox) Meet({kAppTitle, c.startBox, IDOK});
  EXPECT_TRUE(ui::WaitUntil(
      [&] { return ui::Text(ui::Control(menu, ids::InstallForm::Label1)) == kPlayItem; }, kWaitMs));
  EXPECT_TRUE(ui::WaitUntil([&] { return ui::IsEnabled(menu); }, kWaitMs));
  e2e::ClearStubRuns();
  ui::ClickButton(ui::Control(menu, ids::InstallForm::BsmInstall));
  // The menu's job ends with the shell's: 0 whether or not the game could be started.
  EXPECT_EQ(Current().WaitExit(kWaitMs), std::optional<DWORD>(0));
  if (c.played.empty()) {
    EXPECT_FALSE(ui::WaitUntil([] { return !e2e::StubRuns().empty(); }, 3000)) << "a game started";
  } else {
    ASSERT_TRUE(ui::WaitUntil([] { return !e2e::StubRuns().empty(); }, kWaitMs))
        << "no game started";
    const auto runs = e2e::StubRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].name, "bsmw.exe");
    EXPECT_EQ(runs[0].commandLine, c.played);
    EXPECT_EQ(lstrcmpiA(runs[0].cwd.c_str(), e2e::kCdRoot), 0) << runs[0].cwd;
  }

  // The uninstall from the installed copy.
  if (c.closing) {
    EXPECT_EQ(UninstallFrom(kDefaultDir), c.closing);
    EXPECT_FALSE(e2e::RecordExists());
    EXPECT_FALSE(DirExists(Group()));
  } else {
    // The error ends the menu's start before it reads "/u": the menu offers no uninstall.
    Start(Quoted(kDefaultDir), kDefaultDir, kMenuCaption);
    Meet({kAppTitle, kWrongType, IDOK});
    HWND again = ui::WaitForWindow(kMenuCaption, pid_, kWaitMs);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(e2e::ExitMenu(again, kWaitMs), std::optional<DWORD>(0));
    EXPECT_TRUE(e2e::RecordExists());
    EXPECT_EQ(e2e::ListFiles(Group()), GroupEntryNames(true));
  }
  EXPECT_EQ(e2e::ListFiles(kDefaultDir),
            c.filesGo ? std::vector<std::string>{"setup.exe"} : installed);
}

INSTANTIATE_TEST_SUITE_P(
    UninstallString, Record,
    ::testing::Values(
        // As the install writes it.
        RecordCase{"Quoted", [] {}, nullptr, "\"c:\\Program Files\\Bsm\\bsmw.exe\"", kComplete,
                   true},
        // As older copies wrote it: the directory is the value less its last 12 characters.
        RecordCase{"Unquoted", [] { SetUninstallString("c:\\Program Files\\Bsm\\setup.exe /u"); },
                   nullptr, "\"c:\\Program Files\\Bsm\\bsmw.exe\"", kComplete, true},
        // Written with forward slashes (by hand, or by an earlier copy): read as backslashes.
        RecordCase{"QuotedForwardSlashes",
                   [] { SetUninstallString("\"c:/Program Files/Bsm/setup.exe\" /u"); }, nullptr,
                   "\"c:\\Program Files\\Bsm\\bsmw.exe\"", kComplete, true},
        RecordCase{"UnquotedForwardSlashes",
                   [] { SetUninstallString("c:/Program Files/Bsm/setup.exe /u"); }, nullptr,
                   "\"c:\\Program Files\\Bsm\\bsmw.exe\"", kComplete, true},
        // Not a text: the registry's error at every start; Play starts nothing; the uninstall
        // is never offered and nothing is removed.
        RecordCase{"WrongType",
                   [] {
                     e2e::WriteDwordValue(HKEY_LOCAL_MACHINE, e2e::kProductKey, "UninstallString",
                                          1);
                   },
                   kWrongType, "", nullptr, false},
        // Empty, or shorter than 12 characters: no directory. Play starts nothing, not even
        // the CD's own "bsmw.exe" beside the program, which a bare name would find; the
        // uninstall removes no file and says so.
        RecordCase{"Empty", [] { SetUninstallString(""); }, nullptr, "", kFilesNotFound, false},
        RecordCase{"ShorterThan12", [] { SetUninstallString("setup /u"); }, nullptr, "",
                   kFilesNotFound, false},
        // A directory that is not there (the player moved the game): Play starts nothing and
        // the menu ends all the same; the uninstall finds no files there and says so; the
        // moved files stay.
        RecordCase{"MissingDirectory", [] { SetUninstallString(Quoted("c:\\Gone\\")); }, nullptr,
                   "", kFilesNotFound, false}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

// No "Programs" value under Shell Folders: the group goes into the Programs folder the shell
// reports (not into a folder at the root of the CD's drive), and the uninstall finds it there.
TEST_F(Reliability, NoProgramsValueUsesTheShellsProgramsFolder) {
  const std::string programs = ShellProgramsFolder();
  ASSERT_FALSE(programs.empty());
  const std::string group = programs + "\\" + GameName(true);
  e2e::DeleteValue(HKEY_CURRENT_USER, e2e::kShellFoldersKey, "Programs");
  ASSERT_EQ(e2e::ReadStringValue(HKEY_CURRENT_USER, e2e::kShellFoldersKey, "Programs"),
            std::nullopt);

  InstallThrough(NoSlash(kDefaultDir));
  if (HasFatalFailure()) return;
  ExpectInstalled(kDefaultDir, Entries());
  EXPECT_EQ(e2e::ListFiles(group), GroupEntryNames(true)) << group;
  EXPECT_FALSE(DirExists("D:\\Brassmoor Demo"));
  EXPECT_FALSE(DirExists("C:\\Brassmoor Demo"));

  e2e::DeleteValue(HKEY_CURRENT_USER, e2e::kShellFoldersKey, "Programs");
  EXPECT_EQ(UninstallFrom(kDefaultDir), kComplete);
  EXPECT_FALSE(DirExists(group));
  EXPECT_FALSE(e2e::RecordExists());
}

// =============================================================================================
// Sequences.

// Two installs in one run of the program: the second starts from the copy dialog's first
// state ("Copying:" shown, OK not usable) and goes to its own destination; the record and the
// shortcuts then name the second one. A spoilt entry holds the second run half-way, so that
// its dialog can be read while it works.
TEST_F(Reliability, TwoInstallsInOneRun) {
  ASSERT_TRUE(HavePrivateCd()) << "no private CD R:";
  e2e::InstallWalk& walk = StartWalk(kPrivateCd);
  ChooseDestination(walk, NoSlash(kDefaultDir));
  HWND copyDlg = walk.WaitForCopyDialog();
  ASSERT_EQ(RunEnd(copyDlg), kSucceeded);
  walk.CloseCopyDialog();
  CloseGroupWindow();

  const std::string held = std::string(kPrivateCd) + kMissingEntry;
  ASSERT_TRUE(MoveFileA(held.c_str(), (held + ".away").c_str()));
  undo_.push_back([held] { MoveFileA((held + ".away").c_str(), held.c_str()); });
  ChooseDestination(walk, "c:\\X");
  copyDlg = walk.WaitForCopyDialog();
  const auto box = ui::WaitForMessageBox(pid_, kRunMs);
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, CopyError(held, "c:\\X\\" + kMissingEntry, ERROR_FILE_NOT_FOUND, 0).text);
  EXPECT_TRUE(ui::IsVisible(ui::Control(copyDlg, ids::CopyDlg::Label1)));
  EXPECT_FALSE(ui::IsEnabled(ui::Control(copyDlg, ids::CopyDlg::DoneBtn)));
  EXPECT_EQ(ui::Text(ui::Control(copyDlg, ids::CopyDlg::FileName)), kMissingEntry);
  EXPECT_LT(ui::ProgressPos(ui::Control(copyDlg, ids::CopyDlg::ProgressBar)), 100);
  ASSERT_TRUE(MoveFileA((held + ".away").c_str(), held.c_str()));
  ASSERT_TRUE(ui::AnswerMessageBox(*box, IDRETRY, kWaitMs));
  EXPECT_EQ(RunEnd(copyDlg), kSucceeded);
  ExpectNoBox();
  walk.CloseCopyDialog();
  CloseGroupWindow();
  EXPECT_EQ(walk.Exit(), 0u);

  ExpectInstalled(kDefaultDir, Entries());
  ExpectInstalled("c:\\X\\", Entries());
  ExpectRecordAndGroup("c:\\X\\");
  const auto game = e2e::ReadShellLink(Group() + "\\Brassmoor Demo.lnk");
  ASSERT_TRUE(game.has_value());
  EXPECT_EQ(game->target, "c:\\X\\bsmw.exe");
}

// Install, uninstall, install again: the second install is whole, as the first was.
TEST_F(Reliability, InstallUninstallInstall) {
  InstallThrough(NoSlash(kDefaultDir));
  if (HasFatalFailure()) return;
  EXPECT_EQ(UninstallFrom(kDefaultDir), kComplete);
  EXPECT_EQ(e2e::ListFiles(kDefaultDir), std::vector<std::string>{"setup.exe"});
  ExpectRecordAndGroup("");
  InstallThrough(NoSlash(kDefaultDir));
  if (HasFatalFailure()) return;
  ExpectInstalled(kDefaultDir, Entries());
  ExpectRecordAndGroup(kDefaultDir);
}

// The uninstall started a second time, after the first has finished: no record, so its first
// item does nothing and says nothing; what the first left stays.
TEST_F(Reliability, UninstallStartedTwice) {
  InstallThrough(NoSlash(kDefaultDir));
  if (HasFatalFailure()) return;
  EXPECT_EQ(UninstallFrom(kDefaultDir), kComplete);

  HWND menu = StartUninstall(kDefaultDir);
  DWORD_PTR result = 0;
  EXPECT_NE(SendMessageTimeoutA(ui::Control(menu, ids::InstallForm::BsmInstall), BM_CLICK, 0, 0,
                                SMTO_NORMAL, kWaitMs, &result),
            0)
      << "the click is still being handled: a message box?";
  ExpectNoBox();
  EXPECT_EQ(e2e::ExitMenu(menu, kWaitMs), std::optional<DWORD>(0));
  EXPECT_EQ(e2e::ListFiles(kDefaultDir), std::vector<std::string>{"setup.exe"});
  ExpectRecordAndGroup("");
}

// An earlier install holding the player's saved games: a reinstall over it replaces the game's
// files and keeps the saved games; the uninstall then removes the game and keeps them, with
// the folder that holds one.
TEST_F(Reliability, SavedGamesSurviveReinstallAndUninstall) {
  InstallThrough(NoSlash(kDefaultDir));
  if (HasFatalFailure()) return;
  const std::string save = std::string(kDefaultDir) + "SAVEGAME.SAV";
  const std::string sfxSave = std::string(kDefaultDir) + "sfx\\mine.sav";
  e2e::WriteWholeFile(save, "the player's saved game");
  e2e::WriteWholeFile(sfxSave, "the player's other saved game");
  // The record is gone, as after the system was set up anew with the game's folder kept: the
  // CD offers the install again (with a record its first item would play).
  e2e::DeleteRecord();

  InstallThrough(NoSlash(kDefaultDir));
  if (HasFatalFailure()) return;
  ExpectInstalled(kDefaultDir, Entries(), {"SAVEGAME.SAV", "sfx\\mine.sav"});
  EXPECT_EQ(e2e::ReadWholeFile(save), "the player's saved game");
  EXPECT_EQ(e2e::ReadWholeFile(sfxSave), "the player's other saved game");
  ExpectRecordAndGroup(kDefaultDir);

  EXPECT_EQ(UninstallFrom(kDefaultDir), kComplete);
  EXPECT_EQ(e2e::ListFiles(kDefaultDir),
            (std::vector<std::string>{"SAVEGAME.SAV", "setup.exe", "sfx\\mine.sav"}));
  EXPECT_EQ(e2e::ListDirs(kDefaultDir), std::vector<std::string>{"sfx"});
  EXPECT_EQ(e2e::ReadWholeFile(save), "the player's saved game");
  EXPECT_EQ(e2e::ReadWholeFile(sfxSave), "the player's other saved game");
  ExpectRecordAndGroup("");
}

}  // namespace
