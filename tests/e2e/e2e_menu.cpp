// The main menu window end to end: setup.exe started from the sample CD as a player starts it,
// driven from outside. Its window and items, the faces of the first item, the hover highlight,
// the ways of ending, the play branch, the installation record as the menu reads it, and where
// the destination dialog lands over the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e_gtest.h"
#include "menu/install_ids.h"
#include "uidriver.h"

namespace ui = bsm::ui;

namespace {

using namespace e2e;  // the program's texts

constexpr DWORD kStartTimeout = 30000;
constexpr DWORD kTimeout = 10000;
// How long a program that was not started is given to show up anyway.
constexpr DWORD kAbsenceWait = 3000;
// How long the highlight is watched after a step that must not change it.
constexpr DWORD kSteadyWait = 1000;

constexpr char kSetupOnCd[] = "D:\\setup.exe";
constexpr char kQuotedRecord[] = "\"C:\\Games\\Bsm\\setup.exe\" /u";

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A command line as the stub saw it, without the quotes the shell put around the program.
std::string Unquoted(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '"'), s.end());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// "blue" or "navy" when a label's text shows only that colour; "mixed" or "none" otherwise.
std::string Highlight(HWND label) { return LabelColour(label); }

class MenuTest : public e2e::MenuFixture {
 protected:
  void TearDown() override {
    if (raw_.hProcess) {
      TerminateProcess(raw_.hProcess, 1);
      WaitForSingleObject(raw_.hProcess, kTimeout);
      CloseHandle(raw_.hProcess);
      CloseHandle(raw_.hThread);
    }
    MenuFixture::TearDown();
    e2e::RemoveTree("C:\\Games");
  }

  // Starts a setup.exe, its path quoted, with the CD's root as working directory, and waits
  // for its window.
  HWND Start(const std::string& arguments = "", const std::string& program = kSetupOnCd) {
    return Launch(arguments, program);
  }

  // Starts `program` with `commandLine` handed over as it is. Wine's CreateProcess, given no
  // program name, puts quotes around a program path with blanks before the program sees it;
  // Windows passes an unquoted line on unchanged, and so does this.
  HWND StartVerbatim(const std::string& program, std::string commandLine) {
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        e2e::kCdRoot, &si, &raw_)) {
      throw std::runtime_error("cannot start " + program);
    }
    main_ = WaitForMainWindow(raw_.dwProcessId);
    return main_;
  }

  DWORD WaitExit() {
    const auto code = setup_.WaitExit(kTimeout);
    if (!code) throw std::runtime_error("setup.exe did not end");
    return *code;
  }

  PROCESS_INFORMATION raw_ = {};
};

// ---------------------------------------------------------------------------------------------
// The window and its items.

TEST_F(MenuTest, WindowHasItsCaptionFrameSizeAndItemsInPlace) {
  Start();
  WaitForMenuReady();

  EXPECT_EQ(ui::Text(main_), kMenuCaption);
  const LONG style = GetWindowLongA(main_, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU) << "close box";
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));

  const RECT client = ui::ClientRect(main_);
  EXPECT_EQ(client.right - client.left, 603);
  EXPECT_EQ(client.bottom - client.top, 479);

  // Centred on the screen: outer size against the screen's size.
  const RECT outer = ui::WindowRect(main_);
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2);

  // The second item is offered in the full edition only; Exit keeps its place either way.
  const bool full = e2e::IsFullEdition();
  struct Expected {
    int id;
    const char* className;
    int left, top, width, height;  // width/height 0: the label sizes itself to its caption
    const char* text;
    bool visible;
  };
  const Expected items[] = {
      {ids::InstallForm::bgImage, "BsmImage", 0, 0, 603, 479, "", true},
      {ids::InstallForm::Label1, "BsmLabel", 152, 32, 0, 0, kInstallItem, true},
      {ids::InstallForm::Label2, "BsmLabel", 152, 96, 0, 0, kDirectXItem, full},
      {ids::InstallForm::Label3, "BsmLabel", 152, 160, 0, 0, kExitItem, true},
      // A picture button's text is its name, its item's (not drawn: e2e_access).
      {ids::InstallForm::BsmInstall, "Button", 8, 16, 129, 57, kInstallItem, true},
      {ids::InstallForm::DirectXInstall, "Button", 8, 80, 129, 57, kDirectXItem, full},
      {ids::InstallForm::Exit, "Button", 8, 144, 129, 57, kExitItem, true},
  };
  const auto controls = ui::Controls(main_);
  ASSERT_EQ(controls.size(), std::size(items));
  for (size_t i = 0; i < controls.size(); ++i) {
    const auto& c = controls[i];
    const Expected& e = items[i];
    SCOPED_TRACE("control " + std::to_string(e.id));
    EXPECT_EQ(c.id, e.id);
    EXPECT_EQ(c.className, e.className);
    EXPECT_EQ(c.text, e.text);
    EXPECT_EQ(c.visible, e.visible);
    EXPECT_EQ(c.rect.left, e.left);
    EXPECT_EQ(c.rect.top, e.top);
    if (e.width) {
      EXPECT_EQ(c.rect.right - c.rect.left, e.width);
      EXPECT_EQ(c.rect.bottom - c.rect.top, e.height);
    } else {
      // A one-line caption in the 27-pixel bold face.
      EXPECT_GT(c.rect.right - c.rect.left, 0);
      EXPECT_GE(c.rect.bottom - c.rect.top, 27);
      EXPECT_LE(c.rect.bottom - c.rect.top, 34);
    }
  }

  // The first picture button has the keyboard focus when the window opens.
  EXPECT_EQ(FocusOf(main_), Item(ids::InstallForm::BsmInstall));
}

// The task bar gives a button to each shown top-level window that has no owner (and is no tool
// window), or that asks for one (WS_EX_APPWINDOW); the button reads the window's caption.
std::vector<HWND> TaskBarWindows(DWORD pid) {
  std::vector<HWND> found;
  for (HWND w : ui::FindWindows(pid)) {
    const LONG exStyle = GetWindowLongA(w, GWL_EXSTYLE);
    if (exStyle & WS_EX_TOOLWINDOW) continue;
    if (!GetWindow(w, GW_OWNER) || (exStyle & WS_EX_APPWINDOW)) found.push_back(w);
  }
  return found;
}

// The program's one task-bar button reads the application title, while the menu keeps its own
// caption; activated from the task bar, the program hands the activation on to the window the
// player was in; closed from there, it ends as its close box ends it.
TEST_F(MenuTest, TaskBarButtonShowsTheApplicationTitle) {
  Start();
  WaitForMenuReady();
  std::vector<HWND> buttons = TaskBarWindows(setup_.Pid());
  ASSERT_EQ(buttons.size(), 1u);
  HWND application = buttons[0];
  EXPECT_EQ(ui::Text(application), kAppTitle);
  EXPECT_EQ(ui::Text(main_), kMenuCaption);
  EXPECT_EQ(GetWindow(main_, GW_OWNER), application);
  const RECT size = ui::WindowRect(application);
  EXPECT_EQ(size.right - size.left, 0) << "the application's window is never seen";
  EXPECT_EQ(size.bottom - size.top, 0);

  SetForegroundWindow(application);
  EXPECT_TRUE(ui::WaitUntil([&] { return GetForegroundWindow() == main_; }, kTimeout));

  // A dialog has no button of its own, and gets the activation back from the task bar.
  ui::ClickButton(Item(ids::InstallForm::BsmInstall));
  HWND dialog = ui::WaitForWindow(kDestinationCaption, setup_.Pid(), kTimeout);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TaskBarWindows(setup_.Pid()), std::vector<HWND>{application});
  SetForegroundWindow(application);
  EXPECT_TRUE(ui::WaitUntil([&] { return GetForegroundWindow() == dialog; }, kTimeout));
  // Closed from the task bar while the dialog is open: the program stays, as the menu's close
  // box cannot be reached either.
  PostMessageA(application, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(setup_.WaitExit(kAbsenceWait).has_value());
  ui::Close(dialog);
  const auto question = ui::WaitForMessageBox(setup_.Pid(), kTimeout);
  ASSERT_TRUE(question.has_value());
  ASSERT_TRUE(ui::AnswerMessageBox(*question, IDYES, kTimeout));
  ASSERT_TRUE(ui::WaitUntil([&] { return ui::IsEnabled(main_); }, kTimeout));

  PostMessageA(application, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(WaitExit(), 0u);
}

// The background is the picture stored in setup.exe, drawn at its own size from the client
// area's top-left corner: the window's pixels are the picture's pixels at the same place.
TEST_F(MenuTest, BackgroundShowsThePictureAtItsOwnSize) {
  Start();
  WaitForMenuReady();
  ui::MoveMouseTo(POINT{0, 0});  // the pointer off the picture

  const e2e::StoredPicture picture("BACKGROUND");
  EXPECT_EQ(picture.Width(), 640);
  EXPECT_EQ(picture.Height(), 480);
  // Points right of and below the items, up to the last visible column and row.
  int compared = 0;
  const ui::ScreenPixels shown(main_, RECT{0, 0, 603, 479});
  for (int y = 220; y < 479; y += 37) {
    for (int x = 0; x < 603; x += 43) {
      EXPECT_EQ(shown.At(x, y), picture.At(x, y)) << "at " << x << "," << y;
      ++compared;
    }
  }
  EXPECT_EQ(shown.At(602, 478), picture.At(602, 478));
  EXPECT_GT(compared, 50);
}

// ---------------------------------------------------------------------------------------------
// The first item's face: the record at start-up and the first argument.

struct FaceCase {
  const char* name;
  bool recorded;
  const char* arguments;
  const char* label1;
  const char* caption;
  // Where the program runs from: the CD, or an installed copy under a path with blanks.
  bool fromProgramFiles = false;
  bool quoteProgram = true;
};

constexpr char kInstalledSetup[] = "C:\\Program Files\\Bsm\\setup.exe";

class FaceTest : public MenuTest, public testing::WithParamInterface<FaceCase> {};

TEST_P(FaceTest, FirstItemAndCaptionFollowRecordAndFirstArgument) {
  const FaceCase& c = GetParam();
  if (c.recorded)
    e2e::WriteStringValue(HKEY_LOCAL_MACHINE, e2e::kProductKey, "UninstallString", kQuotedRecord);
  if (c.fromProgramFiles) {
    e2e::MakeDirs("C:\\Program Files\\Bsm");
    ASSERT_TRUE(CopyFileA(e2e::SetupUnderTest().c_str(), kInstalledSetup, FALSE));
    if (c.quoteProgram) {
      Start(c.arguments, kInstalledSetup);
    } else {
      StartVerbatim(kInstalledSetup, std::string(kInstalledSetup) + " " + c.arguments);
    }
  } else {
    Start(c.arguments);
  }
  WaitForMenuReady();
  EXPECT_EQ(ui::Text(Item(ids::InstallForm::Label1)), c.label1);
  EXPECT_EQ(ui::Text(main_), c.caption);
}

const FaceCase kFaces[] = {
    {"NoRecord", false, "", kInstallItem, kMenuCaption},
    {"Record", true, "", kPlayItem, kMenuCaption},
    {"NoRecordUninstall", false, "/u", kUninstallItem, kUninstallCaption},
    {"RecordUninstall", true, "/u", kUninstallItem, kUninstallCaption},
    // Only "/u" itself, as the first argument, selects uninstall mode.
    {"UpperCase", true, "/U", kPlayItem, kMenuCaption},
    {"Dash", true, "-u", kPlayItem, kMenuCaption},
    {"BareU", false, "u", kInstallItem, kMenuCaption},
    {"LongSwitch", true, "/uninstall", kPlayItem, kMenuCaption},
    {"SecondArgument", true, "x /u", kPlayItem, kMenuCaption},
    {"FirstOfTwo", false, "/u x", kUninstallItem, kUninstallCaption},
    // Quotes group and are dropped.
    {"Quoted", true, "\"/u\"", kUninstallItem, kUninstallCaption},
    {"QuotedWithBlank", true, "\"/u \"", kPlayItem, kMenuCaption},
    // An installed copy under a path with blanks: quoted, "/u" is its first argument; unquoted,
    // the first argument is the path's second half.
    {"InstalledQuoted", true, "/u", kUninstallItem, kUninstallCaption, true, true},
    {"InstalledUnquoted", true, "/u", kPlayItem, kMenuCaption, true, false},
};

INSTANTIATE_TEST_SUITE_P(Faces, FaceTest, testing::ValuesIn(kFaces),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Hover highlight: the label of the item under the pointer is blue, the others navy.

TEST_F(MenuTest, HighlightFollowsThePointerOnly) {
  Start();
  WaitForMenuReady();
  const bool full = e2e::IsFullEdition();

  struct Step {
    const char* what;
    std::function<void()> act;
    const char* label1;
    const char* label2;  // checked in the full edition, where Label2 shows
    const char* label3;
    // A step that must change nothing: what shows that it has happened. The colours are then
    // watched a while, for a change that should not come.
    std::function<bool()> happened = nullptr;
  };
  auto hover = [&](int id) { return [this, id] { ui::MoveMouseTo(Item(id)); }; };
  auto background = [this] {
    const RECT client = ui::ClientRect(main_);
    ui::MoveMouseTo(POINT{client.left + 450, client.top + 300});
  };
  const RECT outer = ui::WindowRect(main_);
  std::vector<Step> steps = {
      {"Label1", hover(ids::InstallForm::Label1), "blue", "navy", "navy"},
      {"background", background, "navy", "navy", "navy"},
      {"Exit button", hover(ids::InstallForm::Exit), "navy", "navy", "blue"},
      {"first button", hover(ids::InstallForm::BsmInstall), "blue", "navy", "navy"},
  };
  if (full) {
    steps.push_back({"Label2", hover(ids::InstallForm::Label2), "navy", "blue", "navy"});
    steps.push_back(
        {"DirectX button", hover(ids::InstallForm::DirectXInstall), "navy", "blue", "navy"});
  }
  steps.push_back({"background again", background, "navy", "navy", "navy"});
  // The keyboard focus moves no highlight: Tab takes it from the first button to the next one
  // shown.
  const HWND nextButton = Item(full ? ids::InstallForm::DirectXInstall : ids::InstallForm::Exit);
  steps.push_back({"Tab", [this] { ui::PressKey(VK_TAB, main_); }, "navy", "navy", "navy",
                   [this, nextButton] { return FocusOf(main_) == nextButton; }});
  steps.push_back({"Label3", hover(ids::InstallForm::Label3), "navy", "navy", "blue"});
  // Leaving the window from Label3 resets nothing.
  const POINT away{outer.left / 2, outer.top / 2};
  steps.push_back({"off the window", [away] { ui::MoveMouseTo(away); }, "navy", "navy", "blue",
                   [away] {
                     POINT at{};
                     return GetCursorPos(&at) && at.x == away.x && at.y == away.y;
                   }});

  ASSERT_EQ(FocusOf(main_), Item(ids::InstallForm::BsmInstall));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    auto matches = [&] {
      return Highlight(Item(ids::InstallForm::Label1)) == s.label1 &&
             Highlight(Item(ids::InstallForm::Label3)) == s.label3 &&
             (!full || Highlight(Item(ids::InstallForm::Label2)) == s.label2);
    };
    if (s.happened) {
      ASSERT_TRUE(ui::WaitUntil(s.happened, kTimeout)) << "the step did not happen";
      // What the menu does about it is done once it answers a sent message, and painted once
      // its labels have had their paint.
      DWORD_PTR result = 0;
      ASSERT_TRUE(SendMessageTimeoutA(main_, WM_NULL, 0, 0, SMTO_NORMAL, kTimeout, &result));
      for (int id :
           {ids::InstallForm::Label1, ids::InstallForm::Label2, ids::InstallForm::Label3}) {
        RedrawWindow(Item(id), nullptr, nullptr, RDW_UPDATENOW);
      }
      EXPECT_FALSE(ui::WaitUntil([&] { return !matches(); }, kSteadyWait))
          << "the highlight changed";
    } else {
      ui::WaitUntil(matches, kTimeout);
    }
    EXPECT_EQ(Highlight(Item(ids::InstallForm::Label1)), s.label1);
    if (full) {
      EXPECT_EQ(Highlight(Item(ids::InstallForm::Label2)), s.label2);
    }
    EXPECT_EQ(Highlight(Item(ids::InstallForm::Label3)), s.label3);
  }
  // Hidden, the demo's Label2 shows nothing at all.
  if (!full) {
    EXPECT_FALSE(ui::IsVisible(Item(ids::InstallForm::Label2)));
  }
}

// ---------------------------------------------------------------------------------------------
// Ending: every way but the install run's Cancel ends with 0, at once and without a question.

struct EndingCase {
  const char* name;
  std::function<void(HWND main)> act;
};

class EndingTest : public MenuTest, public testing::WithParamInterface<EndingCase> {};

TEST_P(EndingTest, EndsWithCodeZero) {
  Start();
  WaitForMenuReady();
  GetParam().act(main_);
  // At once and without a question: a question would hold the program up past the wait.
  EXPECT_EQ(WaitExit(), 0u);
  // The record is written by an install's run alone, never on the way in or out.
  EXPECT_FALSE(e2e::RecordExists());
}

const EndingCase kEndings[] = {
    {"ExitButton", [](HWND main) { ui::Click(ui::Control(main, ids::InstallForm::Exit)); }},
    {"ExitLabel", [](HWND main) { ui::Click(ui::Control(main, ids::InstallForm::Label3)); }},
    {"ExitButtonByKeyboard",
     [](HWND main) {
       // Tab from the first button to Exit, past the DirectX button where it shows.
       const HWND exit = ui::Control(main, ids::InstallForm::Exit);
       for (int i = 0; i < (e2e::IsFullEdition() ? 2 : 1); ++i) ui::PressKey(VK_TAB, main);
       ASSERT_TRUE(ui::WaitUntil([&] { return FocusOf(main) == exit; }, kTimeout));
       ui::PressKey(VK_SPACE, exit);
     }},
    {"CloseBox", [](HWND main) { ui::Close(main); }},
    {"AltF4",
     [](HWND main) {
       ui::BringToFront(main);
       ui::PressKeys({VK_MENU, VK_F4});
     }},
};

INSTANTIATE_TEST_SUITE_P(Endings, EndingTest, testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The play branch: the shell opens the recorded game (no working directory of its own, so the
// game starts in the menu's, the CD's root), and the menu ends with 0 whether or not it could.

struct PlayCase {
  const char* name;
  bool hasValue;
  const char* uninstallString;
  const char* gameDir;  // where a stub game is put; empty: none
  const char* started;  // the game the stub saw itself started as; empty: none
};

class PlayTest : public MenuTest, public testing::WithParamInterface<PlayCase> {};

TEST_P(PlayTest, OpensTheRecordedGameAndEndsWithZero) {
  const PlayCase& c = GetParam();
  e2e::WriteStringValue(HKEY_LOCAL_MACHINE, e2e::kProductKey, "DisplayName", kDisplayName);
  if (c.hasValue)
    e2e::WriteStringValue(HKEY_LOCAL_MACHINE, e2e::kProductKey, "UninstallString",
                          c.uninstallString);
  if (*c.gameDir) {
    e2e::MakeDirs(c.gameDir);
    const std::string game = std::string(c.gameDir) + "\\bsmw.exe";
    ASSERT_TRUE(CopyFileA((std::string(e2e::kCdRoot) + "bsmw.exe").c_str(), game.c_str(), FALSE));
  }
  Start();
  WaitForMenuReady();
  ASSERT_EQ(ui::Text(Item(ids::InstallForm::Label1)), kPlayItem);

  ui::Click(Item(ids::InstallForm::Label1));
  EXPECT_EQ(WaitExit(), 0u);

  if (*c.started) {
    ASSERT_TRUE(ui::WaitUntil([] { return !e2e::StubRuns().empty(); }, kTimeout));
    const auto runs = e2e::StubRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].name, "bsmw.exe");
    EXPECT_EQ(Lower(runs[0].cwd), "d:\\");
    EXPECT_EQ(Lower(Unquoted(runs[0].commandLine)), Lower(c.started));
  } else {
    EXPECT_FALSE(ui::WaitUntil([] { return !e2e::StubRuns().empty(); }, kAbsenceWait));
  }
  EXPECT_TRUE(e2e::RecordExists()) << "playing leaves the record alone";
}

const PlayCase kPlays[] = {
    {"QuotedRecord", true, kQuotedRecord, "C:\\Games\\Bsm", "C:\\Games\\Bsm\\bsmw.exe"},
    // Records of earlier copies: the value less its last 12 characters.
    {"UnquotedRecord", true, "C:\\Games\\Bsm\\setup.exe /u", "C:\\Games\\Bsm",
     "C:\\Games\\Bsm\\bsmw.exe"},
    {"PathWithBlanks", true, "\"C:\\Program Files\\Bsm\\setup.exe\" /u", "C:\\Program Files\\Bsm",
     "C:\\Program Files\\Bsm\\bsmw.exe"},
    // The rule cuts by count, and what is left must end with a separator: "D:\Games\x.exe"
    // ("D:" once cut) names no directory, so there is no game to start. Not even the CD's
    // "bsmw.exe" beside the menu: a bare name would be looked for along the search path.
    {"CutByCountLeavesNoSeparator", true, "D:\\Games\\x.exe", "", ""},
    // No directory at all: likewise nothing.
    {"KeyWithoutValues", false, "", "", ""},
    {"ShortValue", true, "C:\\x.exe", "", ""},
    {"GameMissing", true, "\"C:\\Games\\None\\setup.exe\" /u", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Plays, PlayTest, testing::ValuesIn(kPlays),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// A record whose "UninstallString" is no string: the error box, then a menu that was set up only
// up to the probe (the command line is never read, so "/u" is ignored).

struct WrongTypeCase {
  const char* name;
  DWORD type;
  std::string data;
};

void PrintTo(const WrongTypeCase& c, std::ostream* os) { *os << c.name; }

class WrongTypeTest : public MenuTest, public testing::WithParamInterface<WrongTypeCase> {};

TEST_P(WrongTypeTest, ErrorBoxEndsTheActivation) {
  const WrongTypeCase& c = GetParam();
  e2e::WriteValue(HKEY_LOCAL_MACHINE, e2e::kProductKey, "UninstallString", c.type, c.data);
  Start("/u");

  const auto box = ui::WaitForMessageBox(setup_.Pid(), kStartTimeout);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->caption, kAppTitle);
  EXPECT_EQ(box->text, kWrongType);
  EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
  ASSERT_TRUE(ui::AnswerMessageBox(*box, IDOK));

  // Once the menu answers the pointer, an activation run again would have shown its box.
  WaitForMenuReady();
  EXPECT_FALSE(ui::WaitForMessageBox(setup_.Pid(), 0)) << "the activation ran again";
  EXPECT_EQ(ui::Text(main_), kMenuCaption);
  EXPECT_EQ(ui::Text(Item(ids::InstallForm::Label1)), kPlayItem);
  // The menu goes on; the play branch, with no game read from the record, starts nothing and
  // still ends with 0.
  ui::Click(Item(ids::InstallForm::Label1));
  EXPECT_EQ(WaitExit(), 0u);
  EXPECT_FALSE(ui::WaitUntil([] { return !e2e::StubRuns().empty(); }, kAbsenceWait));
}

const DWORD kFive = 5;
const WrongTypeCase kWrongTypes[] = {
    {"Dword", REG_DWORD, std::string(reinterpret_cast<const char*>(&kFive), sizeof kFive)},
    {"Binary", REG_BINARY, std::string("C:\\Games\\Bsm\\setup.exe /u")},
    {"MultiString", REG_MULTI_SZ, std::string("C:\\Games\\Bsm\\setup.exe /u\0\0", 27)},
};

INSTANTIATE_TEST_SUITE_P(WrongTypes, WrongTypeTest, testing::ValuesIn(kWrongTypes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The destination dialog lands over the menu: half the menu's client size plus its outer
// position, less half the dialog's client size, worked out afresh at every showing.

TEST_F(MenuTest, DestinationDialogIsCentredOverTheMenuAtEveryShowing) {
  Start();
  WaitForMenuReady();
  struct Placement {
    int mainLeft, mainTop, left, top;
  };
  // The first row is the menu's own placement: nothing moved.
  const RECT start = ui::WindowRect(main_);
  const Placement rows[] = {
      {start.left, start.top, start.left + 301 - 160, start.top + 239 - 79},
      {100, 50, 241, 210},
      {0, 0, 141, 160},
      {300, 200, 441, 360},
  };
  for (const Placement& p : rows) {
    SCOPED_TRACE("menu at " + std::to_string(p.mainLeft) + "," + std::to_string(p.mainTop));
    ASSERT_TRUE(SetWindowPos(main_, nullptr, p.mainLeft, p.mainTop, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_TRUE(ui::WaitUntil([&] { return ui::WindowRect(main_).left == p.mainLeft; }, kTimeout));
    ui::Click(Item(ids::InstallForm::Label1));
    HWND dialog = ui::WaitForWindow(kDestinationCaption, setup_.Pid(), kTimeout);
    ASSERT_NE(dialog, nullptr);
    const RECT client = ui::ClientRect(dialog);
    EXPECT_EQ(client.right - client.left, 320);
    EXPECT_EQ(client.bottom - client.top, 159);
    const RECT outer = ui::WindowRect(dialog);
    EXPECT_EQ(outer.left, p.left);
    EXPECT_EQ(outer.top, p.top);
    EXPECT_FALSE(ui::IsEnabled(main_)) << "the dialog is modal";

    // Cancel, and the install action's question, end the action.
    ui::ClickButton(ui::ControlByText(dialog, "Cancel"));
    ASSERT_TRUE(ui::WaitForWindowGone(dialog, kTimeout));
    const auto question = ui::WaitForMessageBox(setup_.Pid(), kTimeout);
    ASSERT_TRUE(question);
    ASSERT_TRUE(ui::AnswerMessageBox(*question, IDYES));
    ASSERT_TRUE(ui::WaitUntil([&] { return ui::IsEnabled(main_); }, kTimeout));
  }
  EXPECT_EQ(ui::Text(Item(ids::InstallForm::Label1)), kInstallItem);
}

// ---------------------------------------------------------------------------------------------
// The record an install leaves, as the menu and the system's Add/Remove list read it.

// What `uninstaller --list` (the Add/Remove list) prints: one "KEY|||NAME" line per entry.
std::string AddRemoveList() {
  return ui::RunForOutput("uninstaller.exe --list", kTimeout, /*withStderr=*/true).out;
}

TEST_F(MenuTest, InstallLeavesARecordThatTheNextStartPlaysAndTheSystemLists) {
  EXPECT_EQ(AddRemoveList().find(kDisplayName), std::string::npos);

  Start();
  WaitForMenuReady();
  ui::Click(Item(ids::InstallForm::Label1));
  HWND dialog = ui::WaitForWindow(kDestinationCaption, setup_.Pid(), kTimeout);
  ASSERT_NE(dialog, nullptr);
  ui::ClickButton(ui::ControlByText(dialog, "OK"));
  HWND copy = ui::WaitForWindow(kCopyCaption, setup_.Pid(), kTimeout);
  ASSERT_NE(copy, nullptr);
  HWND done = ui::ControlByText(copy, "OK");
  ASSERT_NE(done, nullptr);
  ASSERT_TRUE(ui::WaitUntil([&] { return ui::IsEnabled(done); }, 120000))
      << "the install run did not finish";
  // The run opens the group in a shell window, in its own time. Closed here, before the group
  // goes: a window opened later on a removed group would show the desktop over the next test,
  // whose pixels are read.
  EXPECT_TRUE(CloseGroupWindow(!IsFullEdition(), kStartTimeout))
      << "the shell never showed the group, or it did not close";
  ui::ClickButton(done);
  ASSERT_TRUE(ui::WaitForWindowGone(copy, kTimeout));
  // Until the next start the first item still installs.
  EXPECT_EQ(ui::Text(Item(ids::InstallForm::Label1)), kInstallItem);

  // The installed copy's path is quoted, so "/u" stays its first argument under the blank.
  EXPECT_EQ(e2e::ReadStringValue(HKEY_LOCAL_MACHINE, e2e::kProductKey, "UninstallString"),
            "\"" + std::string(e2e::kDefaultInstallDir) + "setup.exe\" /u");
  EXPECT_EQ(e2e::ValueType(HKEY_LOCAL_MACHINE, e2e::kProductKey, "UninstallString"), DWORD{REG_SZ});
  EXPECT_EQ(e2e::ReadStringValue(HKEY_LOCAL_MACHINE, e2e::kProductKey, "DisplayName"),
            kDisplayName);
  EXPECT_EQ(e2e::ValueType(HKEY_LOCAL_MACHINE, e2e::kProductKey, "DisplayName"), DWORD{REG_SZ});
  // Beside them what the system's list shows (e2e_install checks each value).
  EXPECT_EQ(e2e::ValueNames(HKEY_LOCAL_MACHINE, e2e::kProductKey),
            (std::vector<std::string>{"DisplayIcon", "DisplayName", "DisplayVersion",
                                      "EstimatedSize", "InstallLocation", "NoModify", "NoRepair",
                                      "Publisher", "UninstallString"}));
  EXPECT_EQ(e2e::SubkeyCount(HKEY_LOCAL_MACHINE, e2e::kProductKey), 0u);
  EXPECT_NE(AddRemoveList().find(std::string("|||") + kDisplayName), std::string::npos);

  ui::Click(Item(ids::InstallForm::Exit));
  ASSERT_EQ(WaitExit(), 0u);

  // The next start plays the installed game.
  e2e::ClearStubRuns();
  Start();
  WaitForMenuReady();
  EXPECT_EQ(ui::Text(Item(ids::InstallForm::Label1)), kPlayItem);
  ui::Click(Item(ids::InstallForm::Label1));
  EXPECT_EQ(WaitExit(), 0u);
  ASSERT_TRUE(ui::WaitUntil([] { return !e2e::StubRuns().empty(); }, kTimeout));
  const auto runs = e2e::StubRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(Lower(Unquoted(runs[0].commandLine)),
            Lower(std::string(e2e::kDefaultInstallDir) + "bsmw.exe"));
}

}  // namespace
