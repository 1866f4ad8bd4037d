// The CD as a player gets it: the sample CD's ISO 9660 image, mounted read-only and mapped as
// the CD-ROM drive D:, with setup.exe started from its root as autorun starts it. The bench
// mounts the image and says so in BSM_CD_IMAGE_MOUNTED; without it these tests skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "directx/getcd_ids.h"
#include "e2e_support.h"
#include "install/filecopy_ids.h"
#include "install/installdir_ids.h"
#include "install/manifest.h"
#include "menu/install_ids.h"
#include "uidriver.h"

namespace {

namespace ui = bsm::ui;

constexpr DWORD kWaitMs = 60000;
const bool kIsDemo = !e2e::IsFullEdition();

constexpr char kMenuCaption[] = "Brassmoor Installation";
constexpr char kUninstallCaption[] = "Brassmoor Uninstall";
constexpr char kDestinationCaption[] = "Installation Directory";
constexpr char kCopyCaption[] = "Copying Files";
constexpr char kDriveCaption[] = "CD-ROM Drive";
constexpr char kInstallDir[] = "c:\\Program Files\\Bsm\\";

HWND Need(HWND hwnd, const std::string& what) {
  if (!hwnd) throw std::runtime_error("no " + what);
  return hwnd;
}

class CdImage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (e2e::Env("BSM_CD_IMAGE_MOUNTED") != "1") {
      GTEST_SKIP() << "drive D: is not the mounted CD image on this bench "
                   << "(scripts/winebench.sh maps it when BSM_CD_IMAGE names an image and "
                   << "the machine lets root mount it)";
    }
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

// Started from the disc's root as autorun starts it, setup installs every file of the edition
// with the archive attribute alone, though each source is read-only; the uninstall afterwards
// removes them again.
TEST_F(CdImage, InstallsFromTheDiscAndUninstalls) {
  const std::string cdSetup = std::string(e2e::kCdRoot) + "setup.exe";
  HWND menu = Start(cdSetup, e2e::kCdRoot, kMenuCaption);

  ui::ClickButton(ui::Control(menu, ids::InstallForm::BsmInstall));
  HWND destination = Need(ui::WaitForWindow(kDestinationCaption, Pid(), kWaitMs), "destination dialog");
  const std::vector<std::string> drives = ui::ComboItems(ui::Control(destination, ids::GetInstallDirs::DriveComboBox));
  EXPECT_NE(std::find(drives.begin(), drives.end(), "d: [brassmoor]"), drives.end())
      << "the drive box does not list the disc";

  ui::ClickButton(ui::Control(destination, ids::GetInstallDirs::OKButton));
  HWND copyDlg = Need(ui::WaitForWindow(kCopyCaption, Pid(), kWaitMs), "copy dialog");
  HWND done = ui::Control(copyDlg, ids::CopyDlg::DoneBtn);
  ASSERT_TRUE(ui::WaitUntil([&] { return ui::IsEnabled(done); }, kWaitMs));
  EXPECT_EQ(ui::Text(ui::Control(copyDlg, ids::CopyDlg::FileName)), "Installation Successful!");
  e2e::CloseFolderWindows(kIsDemo ? "Brassmoor Demo" : "Brassmoor");

  const std::vector<std::string> entries = bsm::Manifest(kIsDemo, false);
  for (const std::string& entry : entries) {
    EXPECT_EQ(e2e::Attributes(kInstallDir + entry), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE)) << entry;
  }
  EXPECT_TRUE(e2e::RecordExists());
  ui::ClickButton(done);
  ASSERT_TRUE(ui::WaitForWindowGone(copyDlg, kWaitMs));
  ui::ClickButton(ui::Control(menu, ids::InstallForm::Exit));
  EXPECT_EQ(processes_.back().WaitExit(kWaitMs), 0u);

  // The installed copy, started as the group's Uninstall shortcut starts it.
  HWND uninstall = Start(std::string("\"") + kInstallDir + "setup.exe\" /u", kInstallDir, kUninstallCaption);
  HWND item = ui::Control(uninstall, ids::InstallForm::Label1);
  ASSERT_TRUE(ui::WaitUntil([&] { return ui::Text(item) == "Uninstall Brassmoor"; }, kWaitMs));
  ui::ClickButton(ui::Control(uninstall, ids::InstallForm::BsmInstall));
  const auto box = ui::WaitForMessageBox(Pid(), kWaitMs);
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, "Uninstall complete");
  ui::AnswerMessageBox(*box, IDOK, kWaitMs);
  for (const std::string& entry : entries) {
    if (entry != "setup.exe") {
      EXPECT_FALSE(e2e::FileExists(kInstallDir + entry)) << entry;
    }
  }
  EXPECT_FALSE(e2e::RecordExists());
}

// The full edition's DirectX item, pointed at the disc's drive, starts the disc's installer in
// its folder.
TEST_F(CdImage, DirectXItemStartsTheDiscsInstaller) {
  if (kIsDemo) GTEST_SKIP() << "the demo edition has no DirectX item";
  e2e::ClearStubRuns();
  HWND menu = Start(std::string(e2e::kCdRoot) + "setup.exe", e2e::kCdRoot, kMenuCaption);
  ui::ClickButton(ui::Control(menu, ids::InstallForm::DirectXInstall));
  HWND dialog = Need(ui::WaitForWindow(kDriveCaption, Pid(), kWaitMs), "CD drive dialog");
  EXPECT_EQ(ui::ComboText(ui::Control(dialog, ids::GetCDDrive::DriveComboBox)), "d: [brassmoor]");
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
