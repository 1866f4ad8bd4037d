// The CD as a player gets it: the sample CD's ISO 9660 image, mounted read-only and mapped as
// the CD-ROM drive D:, with setup.exe started from its root as autorun starts it. The bench
// mounts the image and says so in BSM_CD_IMAGE_MOUNTED; without it these tests skip (or fail,
// where the bench says it must have mounted it).
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "directx/getcd_ids.h"
#include "e2e_gtest.h"
#include "install/filecopy_ids.h"
#include "install/installdir_ids.h"
#include "core/manifest.h"
#include "menu/install_ids.h"
#include "uidriver.h"

namespace {

namespace ui = bsm::ui;
using namespace e2e;  // the program's texts

constexpr DWORD kWaitMs = 60000;
const bool kIsDemo = !e2e::IsFullEdition();

constexpr char kInstallDir[] = "c:\\Program Files\\Bsm\\";

HWND Need(HWND hwnd, const std::string& what) {
  if (!hwnd) throw std::runtime_error("no " + what);
  return hwnd;
}

class CdImage : public ::testing::Test {
 protected:
  void SetUp() override {
    BSM_NEED_SETUP(
        e2e::Env("BSM_CD_IMAGE_MOUNTED") == "1",
        "drive D: is not the mounted CD image on this bench (scripts/winebench.sh maps it "
        "when BSM_CD_IMAGE names an image and the machine lets root mount it)");
    e2e::CleanMachine();
  }

  void TearDown() override {
    for (const ui::Process& p : processes_) p.Kill();
    e2e::CleanMachine();
  }

  HWND Start(const std::string& commandLine, const std::string& dir, const char* caption) {
    processes_.push_back(ui::Process::Start(commandLine, dir));
    return Need(ui::WaitForWindow(caption, processes_.back().Pid(), kWaitMs), caption);
  }
  DWORD Pid() const { return processes_.back().Pid(); }

  std::deque<ui::Process> processes_;
};

// The image is what the player's drive holds: a CD-ROM drive with the disc's label, whose files
// the file system marks read-only.
TEST_F(CdImage, DriveIsACdRomWithTheDiscsLabelAndReadOnlyFiles) {
  EXPECT_EQ(GetDriveTypeA(e2e::kCdRoot), static_cast<UINT>(DRIVE_CDROM));
  char label[MAX_PATH + 1] = "";
  ASSERT_TRUE(GetVolumeInformationA(e2e::kCdRoot, label, sizeof label, nullptr, nullptr, nullptr,
                                    nullptr, 0));
  EXPECT_STREQ(label, "BRASSMOOR");
  for (const std::string& entry : bsm::Manifest(kIsDemo, false)) {
    const DWORD attributes = e2e::Attributes(std::string(e2e::kCdRoot) + entry);
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << entry << " is not on the image";
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_READONLY) << entry;
  }
  EXPECT_EQ(e2e::ReadWholeFile(std::string(e2e::kCdRoot) + "autorun.inf"),
            "[autorun]\r\nopen=setup.exe\r\nicon=setup.exe\r\n");
  // Writing to the disc fails.
  EXPECT_FALSE(CreateDirectoryA((std::string(e2e::kCdRoot) + "new").c_str(), nullptr));
}

// Started from the disc's root as autorun starts it, setup installs every file of the edition,
// byte for byte, with the archive attribute alone though each source is read-only, with its
// folders and its group; the uninstall afterwards removes them again.
TEST_F(CdImage, InstallsFromTheDiscAndUninstalls) {
  const std::string cdSetup = std::string(e2e::kCdRoot) + "setup.exe";
  HWND menu = Start(cdSetup, e2e::kCdRoot, kMenuCaption);

  ui::ClickButton(ui::Control(menu, ids::InstallForm::BsmInstall));
  HWND destination =
      Need(ui::WaitForWindow(kDestinationCaption, Pid(), kWaitMs), "destination dialog");
  const std::vector<std::string> drives =
      ui::ComboItems(ui::Control(destination, ids::GetInstallDirs::DriveComboBox));
  EXPECT_NE(std::find(drives.begin(), drives.end(), kCdLine), drives.end())
      << "the drive box does not list the disc";

  ui::ClickButton(ui::Control(destination, ids::GetInstallDirs::OKButton));
  HWND copyDlg = Need(ui::WaitForWindow(kCopyCaption, Pid(), kWaitMs), "copy dialog");
  HWND done = ui::Control(copyDlg, ids::CopyDlg::DoneBtn);
  ASSERT_TRUE(ui::WaitUntil([&] { return ui::IsEnabled(done); }, kWaitMs));
  EXPECT_EQ(ui::Text(ui::Control(copyDlg, ids::CopyDlg::FileName)), kSucceeded);
  EXPECT_TRUE(e2e::CloseGroupWindow(kIsDemo, kWaitMs))
      << "the shell never showed the group, or it did not close";

  const std::vector<std::string> entries = bsm::Manifest(kIsDemo, false);
  EXPECT_EQ(e2e::ListFiles(kInstallDir), OnDisk(entries));
  for (const std::string& entry : entries) {
    EXPECT_EQ(e2e::Attributes(kInstallDir + entry), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE))
        << entry;
    EXPECT_TRUE(e2e::ReadWholeFile(kInstallDir + entry) ==
                e2e::ReadWholeFile(std::string(e2e::kCdRoot) + entry))
        << entry << " differs from the disc's";
  }
  EXPECT_EQ(e2e::ListDirs(kInstallDir), (std::vector<std::string>{"Ads", "Music", "sfx"}));
  EXPECT_EQ(e2e::ListFiles(e2e::GroupFolder(kIsDemo)), GroupEntryNames(kIsDemo));
  EXPECT_TRUE(e2e::RecordExists());
  ui::ClickButton(done);
  ASSERT_TRUE(ui::WaitForWindowGone(copyDlg, kWaitMs));
  ui::ClickButton(ui::Control(menu, ids::InstallForm::Exit));
  EXPECT_EQ(processes_.back().WaitExit(kWaitMs), 0u);

  // The installed copy, started as the group's Uninstall shortcut starts it.
  HWND uninstall =
      Start(std::string("\"") + kInstallDir + "setup.exe\" /u", kInstallDir, kUninstallCaption);
  HWND item = ui::Control(uninstall, ids::InstallForm::Label1);
  ASSERT_TRUE(ui::WaitUntil([&] { return ui::Text(item) == kUninstallItem; }, kWaitMs));
  ui::ClickButton(ui::Control(uninstall, ids::InstallForm::BsmInstall));
  const auto box = ui::WaitForMessageBox(Pid(), kWaitMs);
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, kUninstallComplete);
  EXPECT_TRUE(ui::AnswerMessageBox(*box, IDOK, kWaitMs));
  // Only the running setup.exe stays, in the install directory without its folders; the group
  // and the record are gone.
  EXPECT_EQ(e2e::ListFiles(kInstallDir), std::vector<std::string>{"setup.exe"});
  EXPECT_EQ(e2e::ListDirs(kInstallDir), std::vector<std::string>{});
  EXPECT_FALSE(e2e::DirExists(e2e::GroupFolder(kIsDemo)));
  EXPECT_FALSE(e2e::RecordExists());
  ui::ClickButton(ui::Control(uninstall, ids::InstallForm::Exit));
  EXPECT_EQ(processes_.back().WaitExit(kWaitMs), 0u);
}

// The full edition's DirectX item, pointed at the disc's drive, starts the disc's installer in
// its folder.
TEST_F(CdImage, DirectXItemStartsTheDiscsInstaller) {
  if (kIsDemo) GTEST_SKIP() << "the DirectX item is in the full edition only";
  e2e::ClearStubRuns();
  HWND menu = Start(std::string(e2e::kCdRoot) + "setup.exe", e2e::kCdRoot, kMenuCaption);
  ui::ClickButton(ui::Control(menu, ids::InstallForm::DirectXInstall));
  HWND dialog = Need(ui::WaitForWindow(kDriveCaption, Pid(), kWaitMs), "CD drive dialog");
  EXPECT_EQ(ui::ComboText(ui::Control(dialog, ids::GetCDDrive::DriveComboBox)), kCdLine);
  ui::ClickButton(ui::Control(dialog, ids::GetCDDrive::OKButton));
  ASSERT_TRUE(ui::WaitUntil([] { return !e2e::StubRuns().empty(); }, kWaitMs));
  const std::vector<e2e::StubRun> runs = e2e::StubRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].name, "dxsetup.exe");
  EXPECT_EQ(CharLowerA(std::string(runs[0].cwd).data()), std::string("d:\\directx"));
  ui::ClickButton(ui::Control(menu, ids::InstallForm::Exit));
  EXPECT_EQ(processes_.back().WaitExit(kWaitMs), 0u);
}

}  // namespace
