// The program as a standard user meets it, end to end on the rights bench
// (scripts/rightsbench.sh): Wine runs as an unprivileged Unix user, "C:\Program Files" is root's,
// and the machine's Uninstall key grants that user read only, as Windows does a standard user.
// The administrator's path is the other suites' (run as root, with every right).
//
// Out of the rights bench (BSM_RIGHTS_UNAVAILABLE says why) every case is skipped, or fails where
// the bench must work (BSM_STRICT_SETUP=1).
#include <gtest/gtest.h>

#include <windows.h>
// after <windows.h>
#include <sddl.h>

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/manifest.h"
#include "core/text.h"
#include "e2e_gtest.h"
#include "install/filecopy_ids.h"
#include "install/installdir_ids.h"
#include "menu/install_ids.h"
#include "tools/uidriver/uidriver.h"

namespace {

namespace ui = bsm::ui;
using namespace e2e;  // the program's texts
using bsm::Lower;

constexpr DWORD kWaitMs = 60000;
// The copy of a whole install; slower under emulation.
constexpr DWORD kCopyWaitMs = 180000;

const bool kIsDemo = !IsFullEdition();

constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The administrator's install that the bench lays out (root's files).
constexpr char kAdminDir[] = "C:\\Program Files\\Bsm\\";
// Everyone may read, nobody may write: the machine's list as a standard user meets it.
constexpr char kReadOnly[] = "D:P(A;CI;KR;;;WD)";
constexpr char kEveryoneAll[] = "D:(A;CI;KA;;;WD)";

std::string RightsUnavailable() {
  if (!Env("BSM_RIGHTS_UNAVAILABLE").empty()) return Env("BSM_RIGHTS_UNAVAILABLE");
  if (Env("BSM_RIGHTS_BENCH") != "1") return "not on the rights bench (scripts/rightsbench.sh run)";
  return {};
}

// The error of opening the machine's key `key` with `access`, in the view of the program under
// test; ERROR_SUCCESS when it opens.
LONG OpenError(const std::string& key, REGSAM access) {
  HKEY k = nullptr;
  const LONG rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0,
                                access | RegistryView(HKEY_LOCAL_MACHINE), &k);
  if (k) RegCloseKey(k);
  return rc;
}

// Gives `key` the DACL `sddl`, through a handle that may do it.
bool SetDacl(HKEY key, const char* sddl) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &sd, nullptr))
    return false;
  const bool ok = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd) == ERROR_SUCCESS;
  LocalFree(sd);
  return ok;
}

// The machine's key `key` given the DACL `sddl` (its owner may always do that).
bool SetDacl(const std::string& key, const char* sddl) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0,
                    WRITE_DAC | RegistryView(HKEY_LOCAL_MACHINE), &k) != ERROR_SUCCESS)
    return false;
  const bool ok = SetDacl(k, sddl);
  RegCloseKey(k);
  return ok;
}

// The user's own programs folder, where Windows keeps it (%LOCALAPPDATA%\Programs), with the
// game's folder name.
std::string UserInstallDir() { return Env("LOCALAPPDATA") + "\\Programs\\Bsm\\"; }

// The Uninstall key, read-only for everyone, in the view of the program under test: the rights
// bench's machine list. Put once for the whole program, as a machine would have it.
class RightsBench : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!RightsUnavailable().empty()) return;
    ASSERT_TRUE(SetDacl(kUninstallKey, kReadOnly)) << "cannot lock the machine's Uninstall key";
  }
};

[[maybe_unused]] const auto* const kBench = ::testing::AddGlobalTestEnvironment(new RightsBench);

class StandardUser : public ::testing::Test {
 protected:
  void SetUp() override {
    BSM_NEED_SETUP(RightsUnavailable().empty(), RightsUnavailable());
    Clean();
    // The bench is what the cases stand on: the machine's folder and list refuse this account.
    const std::string probe = "C:\\Program Files\\bsm-rights-probe";
    ASSERT_FALSE(CreateDirectoryA(probe.c_str(), nullptr)) << "this account may write there";
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ASSERT_EQ(OpenError(kUninstallKey, KEY_CREATE_SUB_KEY), ERROR_ACCESS_DENIED);
    ASSERT_FALSE(Env("LOCALAPPDATA").empty());
  }

  void TearDown() override {
    for (const ui::Process& p : processes_) p.Kill();
    Clean();
  }

  static void Clean() {
    CleanMachine();
    // An administrator's record a case planted: opened up again by its owner, then gone.
    if (KeyExists(HKEY_LOCAL_MACHINE, kProductKey)) {
      SetDacl(kProductKey, kEveryoneAll);
      DeleteKeyTree(HKEY_LOCAL_MACHINE, kProductKey);
    }
    DeleteKeyTree(HKEY_CURRENT_USER, kProductKey);
    RemoveTree(UserInstallDir().substr(0, UserInstallDir().size() - 1));
  }

  // setup.exe from the CD with `arguments`; its main window once its first item reads `item`.
  HWND Start(const std::string& arguments, const char* caption, const char* item) {
    return Launch(std::string(kCdRoot) + "setup.exe" + arguments, kCdRoot, caption, item);
  }

  HWND Launch(const std::string& commandLine, const std::string& workingDir, const char* caption,
              const char* item) {
    processes_.push_back(ui::Process::Start(commandLine, workingDir));
    HWND menu = ui::WaitForWindow(caption, processes_.back().Pid(), kWaitMs);
    if (!menu) throw std::runtime_error(std::string("no window \"") + caption + "\"");
    HWND label = ui::Control(menu, ids::InstallForm::Label1);
    EXPECT_TRUE(ui::WaitUntil([&] { return ui::Text(label) == item; }, kWaitMs))
        << "the first item reads \"" << ui::Text(label) << "\", not \"" << item << "\"";
    return menu;
  }

  // Play: the game the record names is started, and the program ends with 0.
  void PlayAndExpect(HWND menu, const std::string& dir) {
    ClearStubRuns();
    ui::ClickButton(ui::Control(menu, ids::InstallForm::BsmInstall));
    EXPECT_EQ(processes_.back().WaitExit(kWaitMs), std::optional<DWORD>(0));
    ASSERT_TRUE(ui::WaitUntil([] { return !StubRuns().empty(); }, kWaitMs)) << "no game started";
    const std::vector<StubRun> runs = StubRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].name, "bsmw.exe");
    EXPECT_NE(Lower(runs[0].commandLine).find(Lower(dir + "bsmw.exe")), std::string::npos)
        << runs[0].commandLine;
  }

  // The uninstall item's click; the text of the message that closes it, answered with OK.
  std::string UninstallAndRead(HWND menu) {
    ui::ClickButton(ui::Control(menu, ids::InstallForm::BsmInstall));
    const auto box = ui::WaitForMessageBox(processes_.back().Pid(), kWaitMs);
    if (!box) {
      ADD_FAILURE() << "no message after the uninstall";
      return {};
    }
    EXPECT_EQ(box->caption, kAppTitle);
    EXPECT_TRUE(ui::AnswerMessageBox(*box, IDOK, kWaitMs));
    return box->text;
  }

  void ExitFrom(HWND menu) {
    ui::ClickButton(ui::Control(menu, ids::InstallForm::Exit));
    EXPECT_EQ(processes_.back().WaitExit(kWaitMs), std::optional<DWORD>(0));
  }

  std::deque<ui::Process> processes_;
};

// A standard user over an administrator's install: the record in the machine's list is read
// (read access is all the probe asks), so the menu plays the game; the uninstall may delete
// neither that record nor the administrator's files, says so before it touches anything, and
// leaves everything as it was.
TEST_F(StandardUser, PlaysAnAdministratorsInstallButMayNotUninstallIt) {
  // The administrator's record, read-only for this account as for any standard user. The machine's
  // list is opened up while it is made (the 32-bit view asks the parent key for the right).
  const std::string command = std::string("\"") + kAdminDir + "setup.exe\" /u";
  ASSERT_TRUE(SetDacl(kUninstallKey, kEveryoneAll));
  {
    HKEY k = nullptr;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, nullptr, 0,
                        KEY_ALL_ACCESS | RegistryView(HKEY_LOCAL_MACHINE), nullptr, &k, nullptr),
        ERROR_SUCCESS);
    RegSetValueExA(k, "UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>(command.size() + 1));
    RegSetValueExA(k, "DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(kDisplayName),
                   sizeof kDisplayName);
    ASSERT_TRUE(SetDacl(k, kReadOnly));
    RegCloseKey(k);
  }
  ASSERT_TRUE(SetDacl(kUninstallKey, kReadOnly));
  ASSERT_EQ(OpenError(kProductKey, KEY_SET_VALUE), ERROR_ACCESS_DENIED);
  const std::vector<std::string> adminFiles = ListFiles(kAdminDir);
  ASSERT_FALSE(adminFiles.empty()) << "the bench laid out no administrator's install";

  PlayAndExpect(Start("", kMenuCaption, kPlayItem), kAdminDir);

  HWND menu = Start(" /u", kUninstallCaption, kUninstallItem);
  EXPECT_EQ(UninstallAndRead(menu), kUninstallNotAllowed);
  ExitFrom(menu);
  EXPECT_EQ(ReadStringValue(HKEY_LOCAL_MACHINE, kProductKey, "UninstallString"), command);
  EXPECT_EQ(ListFiles(kAdminDir), adminFiles);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kProductKey));
}

// A standard user's own install, from the CD to the uninstall: the destination dialog offers the
// user's programs folder (the machine's refuses the account), the record goes to the user's
// list, the next start plays it, and the uninstall finds it there and takes everything away.
TEST_F(StandardUser, InstallsPlaysAndUninstallsInTheirOwnFolderAndList) {
  const std::string dir = UserInstallDir();
  std::string shown = dir.substr(0, dir.size() - 1);
  shown[0] = Lower(shown[0]);  // the drive box puts its letter in lower case

  HWND menu = Start("", kMenuCaption, kInstallItem);
  const DWORD pid = processes_.back().Pid();
  ui::ClickButton(ui::Control(menu, ids::InstallForm::BsmInstall));
  HWND destination = ui::WaitForWindow(kDestinationCaption, pid, kWaitMs);
  ASSERT_NE(destination, nullptr);
  EXPECT_EQ(ui::Text(ui::Control(destination, ids::GetInstallDirs::Destination)), shown);
  ui::ClickButton(ui::Control(destination, ids::GetInstallDirs::OKButton));
  HWND copy = ui::WaitForWindow(kCopyCaption, pid, kWaitMs);
  ASSERT_NE(copy, nullptr);
  HWND done = ui::Control(copy, ids::CopyDlg::DoneBtn);
  ASSERT_TRUE(ui::WaitUntil([&] { return ui::IsEnabled(done); }, kCopyWaitMs))
      << ui::Text(ui::Control(copy, ids::CopyDlg::FileName));
  EXPECT_EQ(ui::Text(ui::Control(copy, ids::CopyDlg::FileName)), kSucceeded);
  ui::ClickButton(done);
  ASSERT_TRUE(ui::WaitForWindowGone(copy, kWaitMs));
  ExitFrom(menu);
  EXPECT_TRUE(CloseGroupWindow(kIsDemo, kWaitMs)) << "the shell never showed the group";

  EXPECT_EQ(ListFiles(dir), OnDisk(bsm::Manifest(kIsDemo, false)));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProductKey));
  EXPECT_EQ(ReadStringValue(HKEY_CURRENT_USER, kProductKey, "UninstallString"),
            "\"" + shown + "\\setup.exe\" /u");
  EXPECT_EQ(ReadStringValue(HKEY_CURRENT_USER, kProductKey, "DisplayName"),
            std::string(kDisplayName));
  ASSERT_EQ(ListFiles(GroupFolder(kIsDemo)).size(), 5u);

  PlayAndExpect(Start("", kMenuCaption, kPlayItem), dir);

  // The group's "Uninstall" shortcut, as the player would use it.
  const auto link = ReadShellLink(GroupFolder(kIsDemo) + "\\Uninstall.lnk");
  ASSERT_TRUE(link.has_value());
  EXPECT_EQ(Lower(link->target), Lower(dir + "setup.exe"));
  HWND uninstall = Launch("\"" + link->target + "\" " + link->arguments, link->workingDir,
                          kUninstallCaption, kUninstallItem);
  EXPECT_EQ(UninstallAndRead(uninstall), kUninstallComplete);
  ExitFrom(uninstall);

  EXPECT_EQ(ListFiles(dir), std::vector<std::string>{"setup.exe"});  // the copy that ran
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kProductKey));
  EXPECT_FALSE(DirExists(GroupFolder(kIsDemo)));
}

}  // namespace
