// Security end to end: the real setup.exe (demo edition) where it is exposed on a player's
// machine. It runs with administrator rights from folders players can often write to (the
// install directory, when the uninstall starts the installed copy), and it meets names outside
// the Western code page (Greek, Polish, Japanese) in the destination and the Start menu.
//
// This test program declares the UTF-8 code page in its own manifest (e2e_security.manifest),
// so that the support library's ANSI calls speak UTF-8 here too; the names themselves are
// compared as the Linux file system holds them, byte for byte.
#include <gtest/gtest.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "e2e_texts.h"
#include "core/manifest.h"
#include "install_walk.h"
#include "tools/planted_dll/planted_dll.h"
#include "tools/uidriver/uidriver.h"

#ifndef BSM_PLANTED_DLL_UNIX
#error "BSM_PLANTED_DLL_UNIX: the Unix path of the planted stand-in mpr.dll"
#endif

namespace {

namespace ui = bsm::ui;
using namespace e2e;  // the program's texts

constexpr DWORD kWaitMs = 60000;
// An install copies about 30 MB; under Wine on a busy machine that can take a while.
constexpr DWORD kRunMs = 180000;

// The demo edition's group and game shortcut.
const std::string kGroupName = GameName(true);
const std::string kGameLink = kGroupName + ".lnk";
constexpr const char* kDefaultDir = kDefaultInstallDir;

// The argument that makes this program the probe of the planted-DLL test (see main).
constexpr char kLoadMprArgument[] = "--load-mpr-by-name";
// Wine's settings per program, by file name: "DllOverrides" below it says for that program what
// WINEDLLOVERRIDES says for all. (A test cannot hand WINEDLLOVERRIDES to the programs it starts:
// Wine reads it from the environment Wine itself was started in, not from the Windows one.)
constexpr char kAppDefaultsKey[] = "Software\\Wine\\AppDefaults\\";

constexpr char kUserShellFoldersKey[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// ---- Text.

std::wstring Wide(const std::string& utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                       static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(std::max(size, 0)), L'\0');
  if (size > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  }
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(std::max(size, 0)), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
  }
  return text;
}

std::string NoSlash(std::string dir) {
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  return dir;
}

// ---- The Linux side.

// The Unix path under which Wine keeps a Windows path, as Wine's own kernel32 gives it: for a
// file that exists, the name as the Linux file system stores it (the directory is searched, so
// letter case and bytes are those on the disk).
std::string UnixPath(const std::string& windowsPath) {
  using ToUnixFn = char*(CDECL*)(const wchar_t*);
  const auto toUnix = reinterpret_cast<ToUnixFn>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) throw std::runtime_error("not under Wine: no wine_get_unix_file_name");
  char* unix = toUnix(Wide(windowsPath).c_str());
  if (!unix) return {};
  std::string path = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return path;
}

// What UnixPath gives for the Windows path `path` (which must exist): the Unix path of its drive's
// root, then the rest with "/" for "\".
std::string ExpectedUnixPath(const std::string& path) {
  std::string rest = path.substr(3);
  std::replace(rest.begin(), rest.end(), '\\', '/');
  std::string root = UnixPath(path.substr(0, 3));
  if (!root.empty() && root.back() != '/') root += '/';
  return root + rest;
}

// ---- Shortcuts, read through the wide interface (the support library's reader widens bytes).

struct Link {
  std::string target, arguments, workingDir;
};

std::optional<Link> ReadLink(const std::string& path) {
  std::optional<Link> result;
  const HRESULT init = CoInitialize(nullptr);
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      if (SUCCEEDED(file->Load(Wide(path).c_str(), STGM_READ))) {
        wchar_t buffer[4096];
        Link l;
        if (SUCCEEDED(link->GetPath(buffer, 4096, nullptr, SLGP_RAWPATH))) l.target = Utf8(buffer);
        if (SUCCEEDED(link->GetArguments(buffer, 4096))) l.arguments = Utf8(buffer);
        if (SUCCEEDED(link->GetWorkingDirectory(buffer, 4096))) l.workingDir = Utf8(buffer);
        result = l;
      }
      file->Release();
    }
    link->Release();
  }
  if (SUCCEEDED(init)) CoUninitialize();
  return result;
}

// Opens a file as the shell does when the player double-clicks it.
void OpenInShell(const std::string& path) {
  const auto rc = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", Wide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (rc <= 32) throw std::runtime_error("the shell cannot open " + path);
}

std::string OwnPath() {
  std::string path(32768, '\0');
  path.resize(GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

const std::vector<std::string>& Entries() {
  static const std::vector<std::string> entries =
      bsm::Manifest(/*isDemo=*/true, /*minimumSetup=*/false);
  return entries;
}

// Manifest entries as the disk lists them: the "ads\" entries lie in the folder made as "Ads".
std::vector<std::string> OnDisk(std::vector<std::string> entries) {
  for (std::string& e : entries) {
    if (e.rfind("ads\\", 0) == 0) e.replace(0, 3, "Ads");
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

class Security : public ::testing::Test {
 protected:
  void SetUp() override {
    e2e::CleanMachine();
    e2e::PutSetupOnCd();
    DeleteFileA(kPlantedDllLog);
  }

  void TearDown() override {
    for (const ui::Process& p : processes_) p.Kill();
    for (const e2e::InstallWalk& walk : walks_) walk.Process().Kill();
    for (auto undo = undo_.rbegin(); undo != undo_.rend(); ++undo) (*undo)();
    e2e::CleanMachine();
    DeleteFileA(kPlantedDllLog);
  }

  // A registry value of HKCU as it is now, put back after the test.
  void KeepValue(const char* key, const char* name) {
    const auto value = e2e::ReadStringValue(HKEY_CURRENT_USER, key, name);
    const auto type = e2e::ValueType(HKEY_CURRENT_USER, key, name);
    undo_.push_back([key, name, value, type] {
      if (!value) {
        e2e::DeleteValue(HKEY_CURRENT_USER, key, name);
        return;
      }
      HKEY k = nullptr;
      if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_SET_VALUE, &k) == ERROR_SUCCESS) {
        RegSetValueExA(k, name, 0, type.value_or(REG_SZ),
                       reinterpret_cast<const BYTE*>(value->c_str()),
                       static_cast<DWORD>(value->size() + 1));
        RegCloseKey(k);
      }
    });
  }

  // Until the test ends, Wine loads `dll` for `program` from a native file first, as Windows
  // does, rather than its built-in copy.
  void PreferNativeDll(const std::string& program, const std::string& dll) {
    const std::string key = kAppDefaultsKey + program;
    ASSERT_FALSE(e2e::KeyExists(HKEY_CURRENT_USER, key))
        << "the bench has Wine settings for " << program;
    e2e::WriteStringValue(HKEY_CURRENT_USER, key + "\\DllOverrides", dll, "native,builtin");
    undo_.push_back([key] { e2e::DeleteKeyTree(HKEY_CURRENT_USER, key); });
  }

  // A folder the test makes, taken away with everything in it after the test.
  void MakeScratchDir(const std::string& dir) {
    e2e::MakeDirs(dir);
    ASSERT_TRUE(e2e::DirExists(dir)) << dir;
    const std::string top = dir.substr(0, dir.find('\\', 3));
    undo_.push_back([top] { e2e::RemoveTree(top); });
  }

  HWND Start(const std::string& commandLine, const std::string& workingDir, const char* caption) {
    processes_.push_back(ui::Process::Start(commandLine, workingDir));
    pid_ = processes_.back().Pid();
    HWND w = ui::WaitForWindow(caption, pid_, kWaitMs);
    if (!w)
      throw std::runtime_error(std::string("no window \"") + caption + "\" after " + commandLine);
    return w;
  }

  // A whole install from the sample CD into `dir` (ending with "\"), answered by nothing but OK.
  void InstallInto(const std::string& dir) {
    walks_.emplace_back(e2e::kCdRoot, kWaitMs);
    e2e::InstallWalk& walk = walks_.back();
    pid_ = walk.Pid();
    walk.OpenDestination();
    walk.SetDestination(NoSlash(dir));
    walk.Confirm();
    walk.WaitForCopyDialog();
    // The run ends with OK usable, or stops at a message, which no row expects.
    HWND done = walk.DoneButton();
    std::optional<ui::MessageBoxInfo> box;
    ASSERT_TRUE(ui::WaitUntil(
        [&] {
          box = ui::WaitForMessageBox(pid_, 0);
          return box || ui::IsEnabled(done);
        },
        kRunMs))
        << "the run never ended";
    ASSERT_FALSE(box) << "the run stopped at \"" << box->caption << "\": " << box->text;
    ASSERT_EQ(walk.CopyDialogText(), kSucceeded);
    walk.CloseCopyDialog();
    EXPECT_EQ(walk.Exit(), 0u);
    CloseGroupWindow();
  }

  // The shell's window on the new group, opened by the run: closed, so that none is left behind.
  static void CloseGroupWindow() {
    HWND w = ui::WaitForWindow(kGroupName, 0, kWaitMs);
    EXPECT_NE(w, nullptr) << "the shell never showed the group";
    if (w) {
      ui::Close(w);
      EXPECT_TRUE(ui::WaitForWindowGone(w, kWaitMs));
    }
  }

  std::deque<ui::Process> processes_;
  std::deque<e2e::InstallWalk> walks_;
  DWORD pid_ = 0;
  std::vector<std::function<void()>> undo_;
};

// =============================================================================================
// A DLL planted beside the installed setup.exe. The Add/Remove list and the group's "Uninstall"
// shortcut start that copy with administrator rights; whatever lies beside it must not load.

TEST_F(Security, UninstallLoadsNoDllPlantedBesideTheInstalledCopy) {
  InstallInto(kDefaultDir);
  if (HasFatalFailure()) return;
  std::string planted = std::string("Z:") + BSM_PLANTED_DLL_UNIX;
  std::replace(planted.begin(), planted.end(), '/', '\\');
  ASSERT_TRUE(CopyFileA(planted.c_str(), (std::string(kDefaultDir) + "mpr.dll").c_str(), FALSE))
      << planted;

  // Wine told to prefer a native mpr.dll, as Windows does: by default Wine takes its own
  // built-in copy, and a planted one would never be loaded, whatever the program did.
  for (const char* program : {"setup.exe", "probe.exe"}) PreferNativeDll(program, "mpr");

  // The control: a program in that folder that loads MPR by name does load the planted copy,
  // so the bench would catch setup.exe doing the same.
  const std::string probe = std::string(kDefaultDir) + "probe.exe";
  ASSERT_TRUE(CopyFileA(OwnPath().c_str(), probe.c_str(), FALSE));
  ASSERT_EQ(
      ui::Process::Start("\"" + probe + "\" " + kLoadMprArgument, kDefaultDir).WaitExit(kWaitMs),
      std::optional<DWORD>(0));
  EXPECT_NE(e2e::ReadWholeFile(kPlantedDllLog).find("probe.exe"), std::string::npos)
      << "the probe did not load the planted mpr.dll: the bench would not see a planted DLL load";
  DeleteFileA(probe.c_str());
  DeleteFileA(kPlantedDllLog);

  // The uninstall as the group's shortcut starts it: the installed copy, from its folder, "/u".
  HWND menu =
      Start("\"" + std::string(kDefaultDir) + "setup.exe\" /u", kDefaultDir, kUninstallCaption);
  EXPECT_EQ(e2e::UninstallIn(menu, kRunMs), kUninstallComplete);
  ASSERT_EQ(processes_.back().WaitExit(kWaitMs), std::optional<DWORD>(0));

  EXPECT_EQ(e2e::ReadWholeFile(kPlantedDllLog), "") << "setup.exe loaded the planted mpr.dll";
  EXPECT_FALSE(e2e::RecordExists());
  // The running copy stays, and so does what the game never put there.
  EXPECT_EQ(e2e::ListFiles(kDefaultDir), (std::vector<std::string>{"mpr.dll", "setup.exe"}));
}

// =============================================================================================
// Names outside the Western code page: an install into such a folder, with a Start menu whose
// path holds such names, the game started from its shortcut, and the uninstall. Every name the
// program made is compared, as the Linux file system holds it, with the name asked for.

enum class ProgramsFrom {
  ShellFoldersValue,  // the "Programs" value of the user's Shell Folders key
  KnownFolder,        // no such value: the folder the shell reports (User Shell Folders)
};
enum class UninstallBy { GroupShortcut, AddRemoveList };

struct NamesCase {
  const char* name;
  std::string installDir;  // UTF-8, ending with "\"
  std::string programs;    // UTF-8: the Start menu's Programs folder
  ProgramsFrom programsFrom;
  UninstallBy uninstallBy;
};

void PrintTo(const NamesCase& c, std::ostream* os) { *os << c.name; }

class Names : public Security, public ::testing::WithParamInterface<NamesCase> {
 protected:
  // Points the user's Start menu at `programs`, as the case says.
  void SetProgramsFolder(const NamesCase& c) {
    KeepValue(e2e::kShellFoldersKey, "Programs");
    KeepValue(kUserShellFoldersKey, "Programs");
    MakeScratchDir(c.programs);
    if (c.programsFrom == ProgramsFrom::ShellFoldersValue) {
      e2e::WriteStringValue(HKEY_CURRENT_USER, e2e::kShellFoldersKey, "Programs", c.programs);
    } else {
      e2e::DeleteValue(HKEY_CURRENT_USER, e2e::kShellFoldersKey, "Programs");
      e2e::WriteStringValue(HKEY_CURRENT_USER, kUserShellFoldersKey, "Programs", c.programs);
    }
  }

  // `path` exists, under the very name asked for, byte for byte on the Linux side.
  static void ExpectOnDiskAsNamed(const std::string& path) {
    EXPECT_NE(e2e::Attributes(path), INVALID_FILE_ATTRIBUTES) << path << " is missing";
    EXPECT_EQ(UnixPath(path), ExpectedUnixPath(path));
  }
};

TEST_P(Names, InstallPlayAndUninstallKeepEveryNameWhole) {
  const NamesCase& c = GetParam();
  const std::string group = c.programs + "\\" + kGroupName;
  const std::string dir = c.installDir;
  SetProgramsFolder(c);
  if (HasFatalFailure()) return;
  // The install directory's parent, empty before the run.
  const std::string parent = NoSlash(dir).substr(0, NoSlash(dir).find_last_of('\\'));
  MakeScratchDir(parent);

  InstallInto(dir);
  if (HasFatalFailure()) return;

  // The install directory and the group, each under its own name and no look-alike beside it.
  ExpectOnDiskAsNamed(NoSlash(dir));
  EXPECT_EQ(e2e::ListDirs(parent),
            std::vector<std::string>{NoSlash(dir).substr(parent.size() + 1)});
  EXPECT_EQ(e2e::ListFiles(dir), OnDisk(Entries()));
  ExpectOnDiskAsNamed(dir + "core.kvd");
  ExpectOnDiskAsNamed(group);
  EXPECT_EQ(e2e::ListDirs(c.programs), std::vector<std::string>{kGroupName});
  for (const std::string& entry : GroupEntryNames(true)) ExpectOnDiskAsNamed(group + "\\" + entry);
  EXPECT_EQ(e2e::ReadStringValue(HKEY_LOCAL_MACHINE, e2e::kProductKey, "UninstallString"),
            "\"" + dir + "setup.exe\" /u");

  // The shortcuts lead into the folder as named.
  const auto game = ReadLink(group + "\\" + kGameLink);
  ASSERT_TRUE(game.has_value());
  EXPECT_EQ(game->target, dir + "bsmw.exe");
  EXPECT_EQ(game->workingDir, dir);
  const auto uninstall = ReadLink(group + "\\Uninstall.lnk");
  ASSERT_TRUE(uninstall.has_value());
  EXPECT_EQ(uninstall->target, dir + "setup.exe");
  EXPECT_EQ(uninstall->arguments, "/u");

  // The game, started from its shortcut as the player starts it, runs in its folder.
  e2e::ClearStubRuns();
  OpenInShell(group + "\\" + kGameLink);
  ASSERT_TRUE(ui::WaitUntil([] { return !e2e::StubRuns().empty(); }, kWaitMs))
      << "the game never started";
  const auto runs = e2e::StubRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].name, "bsmw.exe");
  EXPECT_EQ(runs[0].cwd, NoSlash(dir));

  // The uninstall, started as the case says; it finds everything by the names the install gave.
  if (c.uninstallBy == UninstallBy::GroupShortcut) {
    OpenInShell(group + "\\Uninstall.lnk");
  } else {
    processes_.push_back(ui::Process::Start("uninstaller.exe --remove Brassmoor"));
  }
  HWND menu = ui::WaitForWindow(kUninstallCaption, 0, kWaitMs);
  ASSERT_NE(menu, nullptr) << "the installed copy never showed its uninstall menu";
  pid_ = ui::WindowPid(menu);
  EXPECT_EQ(e2e::UninstallIn(menu, kRunMs), kUninstallComplete);

  EXPECT_FALSE(e2e::RecordExists());
  EXPECT_FALSE(e2e::DirExists(group));
  EXPECT_TRUE(e2e::ListDirs(c.programs).empty());
  // The running copy stays in its folder; nothing else of the game does.
  EXPECT_EQ(e2e::ListFiles(dir), std::vector<std::string>{"setup.exe"});
  EXPECT_TRUE(e2e::ListDirs(dir).empty());
}

INSTANTIATE_TEST_SUITE_P(OutsideTheWesternCodePage, Names,
                         ::testing::Values(
                             // Polish and Greek; the Start menu from the Shell Folders value, the
                             // uninstall from the group's shortcut.
                             NamesCase{"PolishAndGreek", u8"C:\\Gry Żółć\\Παιχνίδι Ωμέγα\\",
                                       u8"C:\\Menu Łódź\\Προγράμματα",
                                       ProgramsFrom::ShellFoldersValue, UninstallBy::GroupShortcut},
                             // Japanese; no Shell Folders value, so the folder the shell reports,
                             // and the uninstall from the Add/Remove list.
                             NamesCase{"Japanese", u8"C:\\ゲーム\\真鍮の荒野\\",
                                       u8"C:\\スタート メニュー\\プログラム",
                                       ProgramsFrom::KnownFolder, UninstallBy::AddRemoveList}));

}  // namespace

// With kLoadMprArgument this program is the probe of the planted-DLL test: it loads MPR by
// name, as a program that imports it would, and ends.
int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == kLoadMprArgument) return LoadLibraryA("mpr.dll") ? 0 : 1;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
