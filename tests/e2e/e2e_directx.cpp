// The DirectX item end to end (full edition): the CD drive dialog over the menu, and the
// installer it starts from the chosen drive, seen through the stub dxsetup.exe on the sample
// CD, which records its working directory and command line.
#include <gtest/gtest.h>
#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "directx/getcd_ids.h"
#include "e2e_gtest.h"
#include "forms/scoped.h"
#include "menu/install_ids.h"
#include "uidriver.h"

namespace ui = bsm::ui;

namespace {

using e2e::kCdLine;

constexpr DWORD kStartTimeout = 30000;
constexpr DWORD kTimeout = 10000;
// How long a program that was not started is given to show up anyway.
constexpr DWORD kAbsenceWait = 3000;

constexpr char kSetupOnCd[] = "\"D:\\setup.exe\"";
// What the launcher hands the system for drive D: the installer named from the drive's root,
// quoted, and its folder as the working folder.
constexpr char kDxProgram[] = "d:\\directx\\dxsetup.exe";
constexpr char kDxCommandLine[] = "\"d:\\directx\\dxsetup.exe\"";
constexpr char kDxDirectory[] = "d:\\directx";

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::vector<e2e::StubRun> InstallerRuns() {
  std::vector<e2e::StubRun> runs;
  for (const auto& r : e2e::StubRuns()) {
    if (r.name == "dxsetup.exe") runs.push_back(r);
  }
  return runs;
}

int RunningInstallers() {
  int count = 0;
  const forms::ScopedHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap) return 0;
  PROCESSENTRY32 pe{};
  pe.dwSize = sizeof pe;
  for (BOOL ok = Process32First(snap.get(), &pe); ok; ok = Process32Next(snap.get(), &pe)) {
    if (Lower(pe.szExeFile) == "dxsetup.exe") ++count;
  }
  return count;
}

class DirectXTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::IsFullEdition()) << "the DirectX item is in the full edition only";
    e2e::CleanMachine();
    e2e::PutSetupOnCd();
  }

  void TearDown() override {
    setup_.Kill();
    e2e::CleanMachine();  // also ends installer stubs left running
  }

  // Starts setup.exe from the CD as a player does and waits until its menu answers the pointer.
  void Start() {
    setup_ = ui::Process::Start(kSetupOnCd, e2e::kCdRoot);
    ui::WaitUntil(
        [&] {
          for (HWND w : ui::FindWindows(setup_.Pid())) {
            if (ui::ClassName(w) == "BsmForm") main_ = w;
          }
          return main_ != nullptr;
        },
        kStartTimeout);
    if (!main_) throw std::runtime_error("setup.exe showed no main window");
    // Input is handled after the posted activation: a highlight shows the menu is set up.
    if (!e2e::MenuAnswersThePointer(main_, kTimeout))
      throw std::runtime_error("the menu does not answer the pointer");
  }

  HWND Item(int id) const { return ui::Control(main_, id); }

  // Clicks the second item (its button or its label) and waits for the dialog.
  HWND OpenDialog(int item = ids::InstallForm::DirectXInstall) {
    ui::Click(Item(item));
    HWND dialog = ui::WaitForWindow(e2e::kDriveCaption, setup_.Pid(), kTimeout);
    if (!dialog) throw std::runtime_error("no CD drive dialog");
    return dialog;
  }

  // The dialog has gone and the menu is usable again, with no message shown: once the menu
  // answers the pointer the launcher has done, and a message of its would be up.
  void ExpectBackAtTheMenu(HWND dialog) {
    EXPECT_TRUE(ui::WaitForWindowGone(dialog, kTimeout));
    EXPECT_TRUE(e2e::MenuAnswersThePointer(main_, kTimeout)) << "the menu does not answer";
    EXPECT_FALSE(ui::WaitForMessageBox(setup_.Pid(), 0)) << "the launcher reports nothing";
    EXPECT_TRUE(setup_.IsRunning());
  }

  void ExpectNoInstallerStarted() {
    EXPECT_FALSE(ui::WaitUntil([] { return !InstallerRuns().empty(); }, kAbsenceWait));
  }

  // Waits for the n-th start of the installer and checks how it was started.
  void ExpectInstallerStarted(size_t n = 1) {
    // A start can take a while on a busy machine: give it the time a program start gets.
    ASSERT_TRUE(ui::WaitUntil([&] { return InstallerRuns().size() >= n; }, kStartTimeout));
    const auto runs = InstallerRuns();
    ASSERT_EQ(runs.size(), n);
    EXPECT_EQ(Lower(runs.back().cwd), kDxDirectory);
    EXPECT_EQ(Lower(runs.back().path), kDxProgram);
    EXPECT_EQ(runs.back().commandLine, kDxCommandLine);
  }

  ui::Process setup_;
  HWND main_ = nullptr;
};

// ---------------------------------------------------------------------------------------------

TEST_F(DirectXTest, DialogListsTheDrivesOverTheMenuAndItsCloseBoxStartsNothing) {
  Start();
  ASSERT_TRUE(ui::IsVisible(Item(ids::InstallForm::DirectXInstall)));
  ASSERT_EQ(ui::Text(Item(ids::InstallForm::Label2)), e2e::kDirectXItem);
  ASSERT_TRUE(
      SetWindowPos(main_, nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
  ASSERT_TRUE(ui::WaitUntil([&] { return ui::WindowRect(main_).left == 100; }, kTimeout));
  // The menu's client area is 603 x 479; the dialog lands by the halves of the client sizes.
  const RECT mainClient = ui::ClientRect(main_);
  ASSERT_EQ(mainClient.right - mainClient.left, 603);
  ASSERT_EQ(mainClient.bottom - mainClient.top, 479);

  const HWND dialog = OpenDialog(ids::InstallForm::Label2);
  const RECT client = ui::ClientRect(dialog);
  EXPECT_EQ(client.right - client.left, 164);
  EXPECT_EQ(client.bottom - client.top, 113);
  const RECT outer = ui::WindowRect(dialog);
  EXPECT_EQ(outer.left, 100 + 301 - 82);
  EXPECT_EQ(outer.top, 50 + 239 - 56);
  EXPECT_FALSE(ui::IsEnabled(main_)) << "the dialog is modal";

  // A label, the drive box and OK: no Cancel button.
  const auto controls = ui::Controls(dialog);
  ASSERT_EQ(controls.size(), 3u);
  EXPECT_EQ(controls[0].text, e2e::kDriveLabel);
  EXPECT_EQ(controls[0].rect.left, 8);
  EXPECT_EQ(controls[0].rect.top, 16);
  EXPECT_EQ(controls[1].className, "ComboBox");
  EXPECT_EQ(controls[1].rect.left, 8);
  EXPECT_EQ(controls[1].rect.top, 32);
  EXPECT_EQ(controls[1].rect.right - controls[1].rect.left, 145);
  EXPECT_EQ(controls[2].text, "OK");
  EXPECT_EQ(controls[2].rect.left, 40);
  EXPECT_EQ(controls[2].rect.top, 71);
  EXPECT_EQ(controls[2].rect.right - controls[2].rect.left, 75);
  EXPECT_EQ(controls[2].rect.bottom - controls[2].rect.top, 25);

  // One line per drive in letter order, lower case; the CD with its label, selected, as the
  // drive the program was started from; no line for the drive that does not exist.
  const HWND combo = ui::Control(dialog, ids::GetCDDrive::DriveComboBox);
  const auto lines = ui::ComboItems(combo);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
  for (const auto& line : lines) {
    EXPECT_EQ(line, Lower(line));
    ASSERT_GE(line.size(), 2u);
    EXPECT_TRUE(std::islower(static_cast<unsigned char>(line[0])) && line[1] == ':') << line;
    EXPECT_NE(line[0], Lower(e2e::kMissingDrive)[0]) << line;
  }
  // A fixed disk: its label, empty or not, in brackets.
  const auto c =
      std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l[0] == 'c'; });
  ASSERT_NE(c, lines.end());
  EXPECT_EQ(c->substr(0, 4), "c: [");
  EXPECT_EQ(c->back(), ']');
  EXPECT_NE(std::find(lines.begin(), lines.end(), kCdLine), lines.end());
  EXPECT_EQ(ui::ComboText(combo), kCdLine);

  ui::Close(dialog);
  ExpectBackAtTheMenu(dialog);
  ExpectNoInstallerStarted();
}

// OK, by click or by Enter, starts the installer from the chosen drive; the menu goes on.
struct LaunchCase {
  const char* name;
  int item;  // the button or the label of the second item
  std::function<void(HWND dialog)> accept;
};

void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

class LaunchTest : public DirectXTest, public testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchTest, StartsTheInstallerFromTheCdAndReturnsToTheMenu) {
  Start();
  const HWND dialog = OpenDialog(GetParam().item);
  GetParam().accept(dialog);
  ExpectBackAtTheMenu(dialog);
  ExpectInstallerStarted();
}

const LaunchCase kLaunches[] = {
    {"ButtonThenOk", ids::InstallForm::DirectXInstall,
     [](HWND d) { ui::Click(ui::Control(d, ids::GetCDDrive::OKButton)); }},
    {"LabelThenOk", ids::InstallForm::Label2,
     [](HWND d) { ui::ClickButton(ui::Control(d, ids::GetCDDrive::OKButton)); }},
    {"ButtonThenEnter", ids::InstallForm::DirectXInstall,
     [](HWND d) { ui::PressKey(VK_RETURN, ui::Control(d, ids::GetCDDrive::DriveComboBox)); }},
};

INSTANTIATE_TEST_SUITE_P(Launches, LaunchTest, testing::ValuesIn(kLaunches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectXTest, ChosenDriveIsKeptAndADriveWithoutTheInstallerStartsNothing) {
  Start();
  HWND dialog = OpenDialog();
  HWND combo = ui::Control(dialog, ids::GetCDDrive::DriveComboBox);
  ui::SelectComboItem(combo, "e:");
  const std::string eLine = ui::ComboText(combo);
  ASSERT_EQ(eLine.substr(0, 2), "e:");
  ui::ClickButton(ui::Control(dialog, ids::GetCDDrive::OKButton));
  ExpectBackAtTheMenu(dialog);
  ExpectNoInstallerStarted();

  // The next showing starts on the drive chosen last; closing it changes nothing.
  dialog = OpenDialog();
  EXPECT_EQ(ui::ComboText(ui::Control(dialog, ids::GetCDDrive::DriveComboBox)), eLine);
  ui::Close(dialog);
  ExpectBackAtTheMenu(dialog);

  dialog = OpenDialog(ids::InstallForm::Label2);
  combo = ui::Control(dialog, ids::GetCDDrive::DriveComboBox);
  EXPECT_EQ(ui::ComboText(combo), eLine);
  ui::SelectComboItem(combo, kCdLine);
  ui::ClickButton(ui::Control(dialog, ids::GetCDDrive::OKButton));
  ExpectBackAtTheMenu(dialog);
  ExpectInstallerStarted();
}

// Started from a folder of drive C (a player typed the CD's setup.exe in a prompt there), the
// program must not take the installer from that folder when drive C is chosen: it starts the
// one in the "directx" folder at the drive's root, and only that one.
TEST_F(DirectXTest, TheDrivesCurrentFolderPlaysNoPart) {
  const std::string planted = "C:\\BsmPrompt\\directx";
  const std::string rooted = "C:\\directx";
  const std::string stub = std::string(e2e::kCdRoot) + "directx\\dxsetup.exe";
  e2e::MakeDirs(planted);
  e2e::MakeDirs(rooted);
  // The program goes first: it runs in one of the folders.
  struct Cleanup {
    ui::Process& setup;
    ~Cleanup() {
      setup.Kill();
      e2e::RemoveTree("C:\\BsmPrompt");
      e2e::RemoveTree("C:\\directx");
    }
  } cleanup{setup_};
  ASSERT_TRUE(CopyFileA(stub.c_str(), (planted + "\\dxsetup.exe").c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(stub.c_str(), (rooted + "\\dxsetup.exe").c_str(), FALSE));

  setup_ = ui::Process::Start(kSetupOnCd, "C:\\BsmPrompt");
  ASSERT_TRUE(ui::WaitUntil(
      [&] {
        for (HWND w : ui::FindWindows(setup_.Pid())) {
          if (ui::ClassName(w) == "BsmForm") main_ = w;
        }
        return main_ != nullptr;
      },
      kStartTimeout));
  ASSERT_TRUE(e2e::MenuAnswersThePointer(main_, kTimeout));
  HWND dialog = OpenDialog();
  HWND combo = ui::Control(dialog, ids::GetCDDrive::DriveComboBox);
  ui::SelectComboItem(combo, "c:");
  ASSERT_EQ(ui::ComboText(combo).substr(0, 2), "c:");
  ui::ClickButton(ui::Control(dialog, ids::GetCDDrive::OKButton));
  ExpectBackAtTheMenu(dialog);

  ASSERT_TRUE(ui::WaitUntil([] { return !InstallerRuns().empty(); }, kStartTimeout));
  // Give a second start, had there been one, the time to show.
  EXPECT_FALSE(ui::WaitUntil([] { return InstallerRuns().size() > 1; }, kAbsenceWait));
  const auto runs = InstallerRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(Lower(runs[0].path), "c:\\directx\\dxsetup.exe");
  EXPECT_EQ(Lower(runs[0].cwd), "c:\\directx");
  EXPECT_EQ(runs[0].commandLine, "\"c:\\directx\\dxsetup.exe\"");
}

// A drive box showing no drive (its text empty) names nothing to start from.
TEST_F(DirectXTest, EmptyDriveTextStartsNothing) {
  Start();
  HWND dialog = OpenDialog();
  HWND combo = ui::Control(dialog, ids::GetCDDrive::DriveComboBox);
  DWORD_PTR result = 0;
  ASSERT_TRUE(SendMessageTimeoutA(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0, SMTO_ABORTIFHUNG,
                                  ui::kMessageTimeoutMs, &result));
  ASSERT_EQ(ui::ComboText(combo), "");
  ui::ClickButton(ui::Control(dialog, ids::GetCDDrive::OKButton));
  ExpectBackAtTheMenu(dialog);
  ExpectNoInstallerStarted();

  // Choosing the CD again works as before.
  dialog = OpenDialog();
  ui::SelectComboItem(ui::Control(dialog, ids::GetCDDrive::DriveComboBox), kCdLine);
  ui::ClickButton(ui::Control(dialog, ids::GetCDDrive::OKButton));
  ExpectBackAtTheMenu(dialog);
  ExpectInstallerStarted();
}

// The program does not wait for the installer: the menu answers while it runs, and the item
// starts another one.
TEST_F(DirectXTest, MenuAnswersWhileTheInstallerRuns) {
  // Inherited by setup.exe and from it by the stub, which then stays alive.
  SetEnvironmentVariableA("BSM_STUB_LINGER_MS", "600000");
  Start();
  SetEnvironmentVariableA("BSM_STUB_LINGER_MS", nullptr);

  HWND dialog = OpenDialog();
  ASSERT_EQ(ui::ComboText(ui::Control(dialog, ids::GetCDDrive::DriveComboBox)), kCdLine);
  ui::ClickButton(ui::Control(dialog, ids::GetCDDrive::OKButton));
  ExpectBackAtTheMenu(dialog);
  ExpectInstallerStarted();
  ASSERT_TRUE(ui::WaitUntil([] { return RunningInstallers() == 1; }, kStartTimeout));

  // The menu answers while the installer runs.
  EXPECT_TRUE(e2e::MenuAnswersThePointer(main_, kTimeout));
  dialog = OpenDialog(ids::InstallForm::Label2);
  ui::ClickButton(ui::Control(dialog, ids::GetCDDrive::OKButton));
  ExpectBackAtTheMenu(dialog);
  ExpectInstallerStarted(2);
  EXPECT_TRUE(ui::WaitUntil([] { return RunningInstallers() == 2; }, kTimeout));

  // The menu still ends as ever.
  ui::Click(Item(ids::InstallForm::Exit));
  EXPECT_EQ(setup_.WaitExit(kTimeout), std::optional<DWORD>(0));
  EXPECT_EQ(RunningInstallers(), 2) << "the installers live on their own";
}

}  // namespace
