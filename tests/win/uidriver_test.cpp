// The UI driver against a small window program of its own (fixtures/uidriver_fixture.cpp),
// started as a separate process so that every query and action crosses the process boundary
// as it does with the real setup.exe. The fixture writes what it saw into its status line.
#include "tools/uidriver/uidriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/text.h"
#include "fixtures/uidriver_fixture_ids.h"

namespace ui = bsm::ui;

namespace {

// A guard against hangs, not a speed target: far above anything these tests need.
constexpr DWORD kPatienceMs = 20000;
// How long a wait that should find nothing is given.
constexpr DWORD kShortMs = 300;

// Goes to the fixture on its command line and is also what the tests search for, so both sides
// agree through this one constant.
constexpr char kCaption[] = "Driver Fixture";
using namespace fixture;

// These tests drive windows on an X display; without one they stop at once with the reason.
class DisplayRequired : public ::testing::Environment {
 public:
  void SetUp() override {
    char value[256] = {};
    // The call returns 0 for a variable that is unset or empty. A value longer than the buffer
    // returns the size needed, which is not 0, so it still counts as set.
    if (GetEnvironmentVariableA("DISPLAY", value, sizeof value) == 0) {
      std::fprintf(stderr,
                   "FATAL: DISPLAY is not set: start Xvfb (scripts/winebench.sh) and "
                   "export DISPLAY and WINEPREFIX before running these tests\n");
      std::fflush(stderr);
      std::exit(1);
    }
  }
};
// Registered while globals are initialised, so it is in place before the tests run. GoogleTest
// owns the object and deletes it; nothing reads this pointer.
[[maybe_unused]] ::testing::Environment* const kDisplayRequired =
    ::testing::AddGlobalTestEnvironment(new DisplayRequired);

std::string FixtureCommand(const std::string& caption) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path);
  dir.erase(dir.find_last_of("\\/") + 1);
  return "\"" + dir + "uidriver_fixture.exe\" " + caption;
}

// One running fixture program with its main window; killed when it goes.
struct FixtureApp {
  // A window that does not appear in time leaves `window` null and throws nothing here, so each
  // user checks it before going on.
  explicit FixtureApp(const std::string& caption = kCaption)
      : process(ui::Process::Start(FixtureCommand(caption))),
        window(ui::WaitForWindow(caption, process.Pid(), kPatienceMs)) {}
  // Also runs after a test has let the program exit or has killed it, so Kill has to accept a
  // process that is already gone.
  ~FixtureApp() { process.Kill(); }

  // Throws on a missing control, so a wrong id fails the test by its number and no null handle is
  // passed on to the driver.
  HWND Ctl(int id) const {
    HWND control = ui::Control(window, id);
    if (!control) throw ui::Error("the fixture has no control " + std::to_string(id));
    return control;
  }
  std::string Status() const { return ui::Text(Ctl(kStatus)); }
  // True once the status line reads `text`; on failure the test shows what it read.
  ::testing::AssertionResult StatusBecomes(const std::string& text) const {
    // Polls, because the program may write its status after the driver call has returned. The
    // failure text reads the status afresh, so it can be newer than the last value compared.
    if (ui::WaitUntil([&] { return Status() == text; }, kPatienceMs)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "status is \"" << Status() << "\", not \"" << text << "\"";
  }

  // Must stay declared before `window`: members are initialised in declaration order, and the
  // search for the window needs the pid of the started process.
  ui::Process process;
  HWND window;
};

// Each test gets a fixture process of its own, so texts, checks and selections changed by one test
// do not reach the next.
class UiDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<FixtureApp>();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use Window()
    // without checking it again. TearDown still runs.
    ASSERT_NE(app_->window, nullptr) << "the fixture's window did not appear";
  }
  void TearDown() override { app_.reset(); }

  FixtureApp& App() { return *app_; }
  HWND Window() const { return app_->window; }
  HWND Ctl(int id) const { return app_->Ctl(id); }

 private:
  std::unique_ptr<FixtureApp> app_;
};

// Runs uidriver.exe with `arguments`; its exit code and what it wrote on stdout.
ui::Output RunCli(const std::string& arguments) {
  std::string exe = BSM_UIDRIVER_EXE_UNIX;  // Wine's Z: drive is the Unix root
  std::replace(exe.begin(), exe.end(), '/', '\\');
  ui::Output result = ui::RunForOutput("\"Z:" + exe + "\" " + arguments, kPatienceMs);
  // Carriage returns are dropped so that expected output can be written with plain newlines.
  result.out.erase(std::remove(result.out.begin(), result.out.end(), '\r'), result.out.end());
  return result;
}

POINT ToScreen(HWND hwnd, POINT clientPoint) {
  ClientToScreen(hwnd, &clientPoint);
  return clientPoint;
}

// ---------------------------------------------------------------------------------------------

TEST(UiDriverProcess, ReportsExitCodesAndKills) {
  {
    FixtureApp app;
    ASSERT_NE(app.window, nullptr);
    EXPECT_TRUE(app.process.IsRunning());
    // A wait of 0 ms is a mere poll; an empty result means the process is still running.
    EXPECT_FALSE(app.process.WaitExit(0).has_value());
    // Fetched while the window still exists, as the query below needs a handle that was once good.
    HWND edit = app.Ctl(kEdit);
    ui::ClickButton(app.Ctl(kExit));
    EXPECT_EQ(app.process.WaitExit(kPatienceMs), std::optional<DWORD>(3));
    EXPECT_FALSE(app.process.IsRunning());
    EXPECT_THROW(ui::Text(edit), ui::Error) << "a query on a gone window throws";
  }
  {
    FixtureApp app;
    ASSERT_NE(app.window, nullptr);
    ui::Close(app.window);
    // Closing the window leads to exit code 0, unlike the Exit button's 3, so the two ways out can
    // be told apart.
    EXPECT_TRUE(ui::WaitForWindowGone(app.window, kPatienceMs));
    EXPECT_EQ(app.process.WaitExit(kPatienceMs), std::optional<DWORD>(0));
  }
  {
    FixtureApp app;
    ASSERT_NE(app.window, nullptr);
    app.process.Kill(7);
    EXPECT_FALSE(app.process.IsRunning());
    // The argument of Kill becomes the exit code, and a 0 ms wait finds it because Kill returns
    // only once the process has ended.
    EXPECT_EQ(app.process.WaitExit(0), std::optional<DWORD>(7));
  }
  EXPECT_THROW(ui::Process::Start("C:\\no\\such\\program.exe"), ui::Error);
}

TEST_F(UiDriver, FindsWindowsByExactCaptionAndByProcess) {
  // Pid 0 accepts a window of any process; another value limits the search to that process.
  EXPECT_EQ(ui::WaitForWindow(kCaption, 0, kPatienceMs), Window());
  // One letter short, then wrong case: neither a prefix nor a loose match may find the window. The
  // short wait is used up in full when nothing is found.
  EXPECT_EQ(ui::WaitForWindow("Driver Fixtur", 0, kShortMs), nullptr);
  EXPECT_EQ(ui::WaitForWindow("driver fixture", 0, kShortMs), nullptr);
  EXPECT_EQ(ui::ClassName(Window()), "FixtureForm");
  EXPECT_EQ(ui::WindowPid(Window()), App().process.Pid());

  FixtureApp second;  // same caption, another process
  ASSERT_NE(second.window, nullptr);
  EXPECT_NE(second.window, Window());
  EXPECT_EQ(ui::WaitForWindow(kCaption, App().process.Pid(), kPatienceMs), Window());
  // Looks for the handle in the list and not for an exact list, since a process may own further
  // top-level windows.
  const std::vector<HWND> firstOnes = ui::FindWindows(App().process.Pid());
  EXPECT_NE(std::find(firstOnes.begin(), firstOnes.end(), Window()), firstOnes.end());
  EXPECT_EQ(std::find(firstOnes.begin(), firstOnes.end(), second.window), firstOnes.end());

  ui::Close(second.window);
  // The first fixture still shows the same caption, so only the pid lets the second window count
  // as gone. The next line asks the reverse and has to time out.
  EXPECT_TRUE(ui::WaitForWindowGone(kCaption, second.process.Pid(), kPatienceMs));
  EXPECT_FALSE(ui::WaitForWindowGone(kCaption, App().process.Pid(), kShortMs));

  const RECT client = ui::ClientRect(Window());
  const RECT outer = ui::WindowRect(Window());
  EXPECT_EQ(client.right - client.left, 400);
  EXPECT_EQ(client.bottom - client.top, 250);
  // Both rectangles are in screen coordinates. Only the top is compared strictly, because the
  // caption bar takes up height there while a side border might have no width.
  EXPECT_TRUE(client.left >= outer.left && client.top > outer.top && client.right <= outer.right &&
              client.bottom <= outer.bottom)
      << "the client area lies inside the frame, below the caption bar";
}

TEST_F(UiDriver, ListsControlsWithClassTextStateAndPlace) {
  const std::vector<ui::ControlInfo> controls = ui::Controls(Window());
  std::vector<int> ids;
  for (const auto& c : controls) ids.push_back(c.id);
  EXPECT_EQ(ids,
            (std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112}));
  // Stops the test before the indexing below if the list is short. The checked order makes index
  // and id run together: controls[9] is id 109.
  ASSERT_EQ(controls.size(), 13u);

  const ui::ControlInfo& edit = controls[0];
  // The system's class names are compared in lower case, as their spelling may vary in case; the
  // fixture's own classes are compared exactly.
  EXPECT_EQ(bsm::Lower(edit.className), "edit");
  EXPECT_EQ(edit.text, "start text");
  EXPECT_EQ(edit.rect.left, 10);
  EXPECT_EQ(edit.rect.top, 10);
  EXPECT_EQ(edit.rect.right, 210);
  EXPECT_EQ(edit.rect.bottom, 32);
  EXPECT_EQ(controls[1].text, "&Apply");
  EXPECT_EQ(bsm::Lower(controls[3].className), "combobox");
  EXPECT_EQ(controls[6].className, "FixtureLabel");
  EXPECT_EQ(controls[6].text, "Hover");
  EXPECT_EQ(controls[7].className, "msctls_progress32");
  EXPECT_TRUE(controls[9].visible && controls[9].enabled);
  // Disabled and hidden controls are listed too, told apart by their flags: 110 is visible but
  // disabled, 111 is not visible.
  EXPECT_TRUE(controls[10].visible);
  EXPECT_FALSE(controls[10].enabled);
  EXPECT_FALSE(controls[11].visible);
  EXPECT_FALSE(ui::IsEnabled(Ctl(kDisabled)));
  EXPECT_FALSE(ui::IsVisible(Ctl(kHidden)));

  EXPECT_EQ(ui::Control(Window(), 999), nullptr);
  // The accelerator mark is ignored on both sides, so "Apply" and "&Apply" both find the button
  // whose text is "&Apply".
  EXPECT_EQ(ui::ControlByText(Window(), "Apply"), Ctl(kApply));
  EXPECT_EQ(ui::ControlByText(Window(), "&Apply"), Ctl(kApply));
  EXPECT_EQ(ui::ControlByText(Window(), "Exit 3"), Ctl(kExit));
  EXPECT_EQ(ui::ControlByText(Window(), "Nothing"), nullptr);
  EXPECT_EQ(ui::ProgressPos(Ctl(kProgress)), 40);
  // A single ampersand is dropped, while a doubled one stands for a real ampersand and becomes
  // one.
  EXPECT_EQ(ui::WithoutAccelerators("&Save && &Quit"), "Save & Quit");
}

TEST_F(UiDriver, EditTextIsWrittenAndReadAsTheProgramSeesIt) {
  HWND edit = Ctl(kEdit);
  ui::SetEditText(edit, "C:\\Games\\Bsm");
  EXPECT_EQ(ui::Text(edit), "C:\\Games\\Bsm");
  ui::ClickButton(Ctl(kApply));
  EXPECT_TRUE(App().StatusBecomes("applied:C:\\Games\\Bsm"));

  // Emptied first so that the typed characters make up the whole text.
  ui::SetEditText(edit, "");
  ui::TypeText(edit, "ab c");
  EXPECT_EQ(ui::Text(edit), "ab c");
  ui::ClickButton(Ctl(kApply));
  EXPECT_TRUE(App().StatusBecomes("applied:ab c"));

  // Posted keys go through the program's message loop, in order.
  ui::PressKey(VK_HOME, edit);
  // Home puts the caret before the "a" and Delete removes it, turning "ab c" into "b c". With the
  // keys swapped, Delete at the end of the text would remove nothing.
  ui::PressKey(VK_DELETE, edit);
  EXPECT_TRUE(ui::WaitUntil([&] { return ui::Text(edit) == "b c"; }, kPatienceMs))
      << ui::Text(edit);
}

TEST_F(UiDriver, ClickedButtonsActInTheProgram) {
  EXPECT_TRUE(ui::IsChecked(Ctl(kFull)));
  EXPECT_FALSE(ui::IsChecked(Ctl(kMinimum)));
  // True means the handler finished within the driver's wait, which is why the status on the next
  // line is read once and not polled.
  EXPECT_TRUE(ui::ClickButton(Ctl(kMinimum))) << "a quick handler is waited for";
  EXPECT_EQ(App().Status(), "minimum");
  EXPECT_TRUE(ui::IsChecked(Ctl(kMinimum)));
  EXPECT_FALSE(ui::IsChecked(Ctl(kFull)));
  ui::ClickButton(Ctl(kFull));
  EXPECT_TRUE(App().StatusBecomes("full"));
  EXPECT_TRUE(ui::IsChecked(Ctl(kFull)));
}

TEST_F(UiDriver, ComboSelectionNotifiesTheParentLikeAUserChoice) {
  HWND combo = Ctl(kCombo);
  EXPECT_EQ(ui::ComboItems(combo), (std::vector<std::string>{"a:", "c: [system]", "d: [game cd]"}));
  EXPECT_EQ(ui::ComboSelectedIndex(combo), 1);
  EXPECT_EQ(ui::ComboText(combo), "c: [system]");
  EXPECT_EQ(ui::Text(combo), "c: [system]");

  // No item equals "d:", so the match falls to the item that begins with it, at index 2. The
  // status proves that the parent was notified; setting a combo's selection by message alone does
  // not do that.
  ui::SelectComboItem(combo, "d:");  // the first item that begins with it
  EXPECT_TRUE(App().StatusBecomes("selchange 2 d: [game cd]"));
  EXPECT_EQ(ui::ComboSelectedIndex(combo), 2);
  ui::SelectComboItem(combo, "a:");  // an exact match
  EXPECT_TRUE(App().StatusBecomes("selchange 0 a:"));
  ui::SelectComboItem(combo, 1);
  EXPECT_TRUE(App().StatusBecomes("selchange 1 c: [system]"));
  EXPECT_EQ(ui::ComboText(combo), "c: [system]");

  // With three items the valid indexes are 0 to 2, so 3 is the first one past the end. The message
  // that selects an item takes -1 as "clear the selection", so the driver has to refuse it itself.
  EXPECT_THROW(ui::SelectComboItem(combo, 3), ui::Error);
  EXPECT_THROW(ui::SelectComboItem(combo, -1), ui::Error);
  EXPECT_THROW(ui::SelectComboItem(combo, "x:"), ui::Error);
  EXPECT_EQ(App().Status(), "selchange 1 c: [system]") << "a failed selection notifies nobody";
}

TEST_F(UiDriver, MessageBoxesAreReadAndAnswered) {
  const DWORD pid = App().process.Pid();
  EXPECT_FALSE(ui::WaitForMessageBox(pid, kShortMs).has_value());

  // False means the handler had not returned when the driver stopped waiting: it is still inside
  // the message box.
  EXPECT_FALSE(ui::ClickButton(Ctl(kAsk))) << "the click's modal box does not hold the driver";
  auto box = ui::WaitForMessageBox(pid, kPatienceMs);
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->caption, "Question");
  EXPECT_EQ(box->text, "Keep going?");
  EXPECT_EQ(box->buttons, (std::vector<std::string>{"&Yes", "&No"}));
  // Texts and ids run in parallel, so the same position in both lists means the same button.
  EXPECT_EQ(box->buttonIds, (std::vector<int>{IDYES, IDNO}));
  EXPECT_FALSE(ui::IsEnabled(Window())) << "the box's owner is disabled while it is open";
  // An answer the box does not offer throws and leaves the box open, so it can still be answered
  // below.
  EXPECT_THROW(ui::AnswerMessageBox(*box, "Cancel"), ui::Error);
  EXPECT_THROW(ui::AnswerMessageBox(*box, IDOK), ui::Error);
  EXPECT_TRUE(ui::AnswerMessageBox(*box, "no"));  // text, accelerator and case ignored
  // The number is what the message box returned: 7 is IDNO, and 6 further down is IDYES.
  EXPECT_TRUE(App().StatusBecomes("answer 7"));
  EXPECT_TRUE(ui::IsEnabled(Window()));

  ui::ClickButton(Ctl(kAsk));
  // The second box is a new window, so it is looked up again; the earlier result refers to one
  // that has closed.
  box = ui::WaitForMessageBox(pid, kPatienceMs);
  ASSERT_TRUE(box.has_value());
  EXPECT_TRUE(ui::AnswerMessageBox(*box, IDYES));
  EXPECT_TRUE(App().StatusBecomes("answer 6"));
}

TEST_F(UiDriver, RealMouseClicksAndKeysReachTheProgram) {
  ui::Click(Ctl(kLabel));
  EXPECT_TRUE(App().StatusBecomes("label clicked"));

  HWND edit = Ctl(kEdit);
  ui::Click(edit);  // gives it the focus
  // Keys pressed without a target window go wherever the focus is, so the window must be in front
  // before the first one.
  EXPECT_TRUE(ui::WaitUntil([&] { return GetForegroundWindow() == Window(); }, kPatienceMs));
  // The click may leave the caret anywhere in the text. End moves it behind the last letter, so
  // Backspace turns "start text" into "start tex".
  ui::PressKey(VK_END);
  ui::PressKey(VK_BACK);
  EXPECT_TRUE(ui::WaitUntil([&] { return ui::Text(edit) == "start tex"; }, kPatienceMs))
      << ui::Text(edit);
  // Pressed together as a chord, so Shift is held while Q goes down and a capital arrives.
  ui::PressKeys({VK_SHIFT, 'Q'});
  EXPECT_TRUE(ui::WaitUntil([&] { return ui::Text(edit) == "start texQ"; }, kPatienceMs))
      << ui::Text(edit);

  ui::Click(Ctl(kMinimum));
  EXPECT_TRUE(App().StatusBecomes("minimum"));
  EXPECT_TRUE(ui::IsChecked(Ctl(kMinimum)));
  EXPECT_THROW(ui::Click(Ctl(kHidden)), ui::Error) << "a hidden control cannot be clicked";
}

TEST_F(UiDriver, HoverColoursAreSeenOnTheScreen) {
  HWND label = Ctl(kLabel);
  const RECT client = ui::ClientRect(Window());
  const POINT background = {client.left + 350, client.top + 120};
  ui::BringToFront(Window());

  ui::MoveMouseTo(background);
  EXPECT_TRUE(ui::WaitUntil(
      [&] { return ui::ContainsColor(label, kNavy) && !ui::ContainsColor(label, kBlue); },
      kPatienceMs))
      << "at rest the label is navy";

  ui::MoveMouseTo(label);
  EXPECT_TRUE(ui::WaitUntil(
      [&] { return ui::ContainsColor(label, kBlue) && !ui::ContainsColor(label, kNavy); },
      kPatienceMs))
      << "under the pointer it turns blue";
  EXPECT_GT(ui::CountColor(label, kBlue), 50) << "the whole caption, not a stray pixel";

  ui::MoveMouseTo(background);
  EXPECT_TRUE(ui::WaitUntil([&] { return !ui::ContainsColor(label, kBlue); }, kPatienceMs));
  EXPECT_EQ(ui::ColorAt(Window(), POINT{395, 245}), kBackground);
  EXPECT_EQ(ui::ColorAt(Window(), POINT{0, 0}), kBackground);

  // Read at once over the label's rectangle in the window, the screen shows the label: as many
  // navy pixels as the label's own count, from the rectangle's corner on; past it, nothing.
  ASSERT_TRUE(ui::WaitUntil([&] { return ui::CountColor(label, kNavy) > 50; }, kPatienceMs));
  const RECT r = ui::Describe(label).rect;
  const ui::ScreenPixels shown(Window(), r);
  int navy = 0;
  for (int y = 0; y < r.bottom - r.top; ++y) {
    for (int x = 0; x < r.right - r.left; ++x) navy += shown.At(x, y) == kNavy ? 1 : 0;
  }
  EXPECT_EQ(navy, ui::CountColor(label, kNavy));
  EXPECT_THROW(shown.At(r.right - r.left, 0), ui::Error);
}

TEST_F(UiDriver, ScreenshotIsABitmapOfTheWholeScreen) {
  char dir[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, dir);
  const std::string path = std::string(dir) + "uidriver_test_shot.bmp";
  ui::BringToFront(Window());
  // Waits until the window is really painted on the screen; otherwise the picture could be taken
  // too early and the pixel check at the end would fail.
  ASSERT_TRUE(ui::WaitUntil(
      [&] {
        return ui::ColorAt(Window(), POINT{395, 245}) == kBackground;
      },
      kPatienceMs));
  ui::SaveScreenshot(path);

  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // Deleted before the checks, so a failed assertion leaves no file behind. The stream is closed
  // first because Windows may refuse to delete an open file.
  DeleteFileA(path.c_str());
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  // Makes sure both headers are there before they are copied out of the bytes.
  ASSERT_GE(bytes.size(), sizeof file + sizeof info);
  std::copy_n(bytes.data(), sizeof file, reinterpret_cast<char*>(&file));
  std::copy_n(bytes.data() + sizeof file, sizeof info, reinterpret_cast<char*>(&info));
  EXPECT_EQ(file.bfType, 0x4D42);
  EXPECT_EQ(info.biWidth, GetSystemMetrics(SM_CXVIRTUALSCREEN));
  EXPECT_EQ(info.biHeight, GetSystemMetrics(SM_CYVIRTUALSCREEN));
  EXPECT_EQ(info.biBitCount, 24);
  // By value: bfSize is a misaligned member of the packed header, which a reference cannot bind.
  const DWORD fileSize = file.bfSize;
  ASSERT_EQ(bytes.size(), fileSize);

  // The fixture's background at its place on the screen (rows are stored bottom first).
  const POINT p = ToScreen(Window(), POINT{395, 245});
  // Rows are padded to a multiple of 4 bytes: a width of 1022 gives 3066 bytes of pixels and a
  // stride of 3068, while 1024 gives 3072 and needs no padding.
  const size_t stride = (static_cast<size_t>(info.biWidth) * 3 + 3) & ~size_t{3};
  // With a height of 768, screen row 0 is stored as row 767. The virtual screen's origin is
  // subtracted because it need not be 0,0 with several monitors.
  const size_t at = file.bfOffBits +
                    stride * static_cast<size_t>(info.biHeight - 1 -
                                                 (p.y - GetSystemMetrics(SM_YVIRTUALSCREEN))) +
                    static_cast<size_t>(p.x - GetSystemMetrics(SM_XVIRTUALSCREEN)) * 3;
  ASSERT_LT(at + 2, bytes.size());
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // A 24-bit bitmap stores blue, green, red, so the bytes are taken in reverse to form the colour.
  EXPECT_EQ(RGB(byte(at + 2), byte(at + 1), byte(at)), kBackground);

  EXPECT_THROW(ui::SaveScreenshot("Q:\\no\\such\\folder\\shot.bmp"), ui::Error);
}

TEST_F(UiDriver, ABusyProgramDoesNotHoldTheDriver) {
  // The pid in the name gives each fixture its own event, so a release reaches this program and no
  // other.
  const std::string releaseName = "uidriver_fixture_" + std::to_string(App().process.Pid());
  HANDLE release = OpenEventA(EVENT_MODIFY_STATE, FALSE, releaseName.c_str());
  ASSERT_NE(release, nullptr);
  HWND edit = Ctl(kEdit);
  ui::SetEditText(edit, "before");

  EXPECT_FALSE(ui::ClickButton(Ctl(kHang)));  // the program now holds its thread
  EXPECT_TRUE(App().StatusBecomes("hanging")) << "stored texts are read without its help";
  EXPECT_EQ(ui::WaitForWindow(kCaption, App().process.Pid(), kPatienceMs), Window());
  // The check state has to be asked of the program by message, and its thread is held, so the
  // driver gives up and throws.
  EXPECT_THROW(ui::IsChecked(Ctl(kFull)), ui::Error) << "a question only it can answer";
  EXPECT_NO_THROW(ui::Text(edit)) << "an edit's text falls back to the stored copy";

  SetEvent(release);
  CloseHandle(release);
  // Waited for first, so that the questions below meet a program that answers again.
  EXPECT_TRUE(App().StatusBecomes("released"));
  EXPECT_EQ(ui::Text(edit), "before");
  EXPECT_TRUE(ui::IsChecked(Ctl(kFull)));
}

// A click on a program that is not reading its queue (a start under load, a long loop) is kept
// for it: the driver stops waiting, but the program gets the click once it reads its queue.
TEST_F(UiDriver, AClickThatWaitsForABusyProgramIsNotLost) {
  const std::string releaseName = "uidriver_fixture_" + std::to_string(App().process.Pid());
  HANDLE release = OpenEventA(EVENT_MODIFY_STATE, FALSE, releaseName.c_str());
  ASSERT_NE(release, nullptr);
  EXPECT_FALSE(ui::ClickButton(Ctl(kHang)));
  ASSERT_TRUE(App().StatusBecomes("hanging"));

  EXPECT_FALSE(ui::ClickButton(Ctl(kMinimum))) << "the program cannot handle it yet";
  Sleep(1000);  // well past the driver's wait: a withdrawn click would be gone by now
  SetEvent(release);
  CloseHandle(release);
  // The kept click is handled only after the release, so polling goes on past any status written
  // in between until this one appears.
  EXPECT_TRUE(App().StatusBecomes("minimum"));
  EXPECT_TRUE(ui::IsChecked(Ctl(kMinimum)));
}

// The console program is what keeps a bench's desktop open: it stays until it is ended, and
// takes no other command.
TEST(UiDriverProgram, HoldsTheDesktopUntilEndedAndTakesNoOtherCommand) {
  std::string exe = BSM_UIDRIVER_EXE_UNIX;  // Wine's Z: drive is the Unix root
  std::replace(exe.begin(), exe.end(), '/', '\\');
  ui::Process holder = ui::Process::Start("\"Z:" + exe + "\" hold-desktop");
  EXPECT_FALSE(holder.WaitExit(2000).has_value()) << "the holder ended by itself";
  // An exit code of 5 shows that the kill ended the program, not an exit of its own.
  holder.Kill(5);
  EXPECT_EQ(holder.WaitExit(kPatienceMs), std::optional<DWORD>(5));

  // Covers no command, an unknown one, the valid one with extra arguments, and a driver action;
  // each must end with code 2 and nothing on stdout.
  for (const char* arguments :
       {"", "frobnicate", "hold-desktop verdict.txt now", "click \"Driver Fixture\" OK"}) {
    const ui::Output r = RunCli(arguments);
    EXPECT_EQ(r.exitCode, 2u) << "uidriver " << arguments;
    EXPECT_EQ(r.out, "") << "uidriver " << arguments;
  }
}

}  // namespace
