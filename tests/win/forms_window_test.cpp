// Forms in this process: modal showing, the activation event, the default error box, message
// boxes, the drive box and the progress bar. Needs a display (see forms_test_support.h).
#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <commctrl.h>  // needs windows.h first
// clang-format on

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "forms/dialogs.h"
#include "forms/forms.h"
#include "forms/registry.h"
#include "forms_test_support.h"

namespace {

using namespace forms;
using forms_test::BoxAnswerer;
using forms_test::BoxSeen;
using forms_test::DescribedCase;
using forms_test::PumpPending;
using forms_test::PumpUntil;

const ::testing::Environment* const kDisplay =
    ::testing::AddGlobalTestEnvironment(new forms_test::DisplayRequired);

constexpr char kTitle[] = "Forms Test";

// The test forms' controls.
enum : int { kFail = 100, kQuit, kOK, kCancel, kRetry, kDrives, kProgress };

FormLayout MainLayout() {
  return FormLayout{"MainForm", "Main", 40, 40, 300, 200}.Controls({
      Button(kFail, 8, 8, 75, 25, "Fail").TabOrder(0),
      Button(kQuit, 8, 40, 75, 25, "Quit").TabOrder(1),
  });
}

FormLayout DialogLayout() {
  return FormLayout{"Dialog", "Dialog", 120, 120, 260, 160}.Controls({
      Button(kOK, 8, 8, 75, 25, "OK").TabOrder(0).Result(mrOk).Default(),
      Button(kCancel, 90, 8, 75, 25, "Cancel").TabOrder(1).Result(mrCancel),
      Button(kRetry, 172, 8, 75, 25, "Retry").TabOrder(2),
      DriveComboBox(kDrives, 8, 48, 145, 19).TabOrder(3),
      ProgressBar(kProgress, 8, 88, 225, 25),
  });
}

class TMainForm : public TForm {
 public:
  TMainForm() : TForm(MainLayout()) {}
};

class TDialog : public TForm {
 public:
  TDialog() : TForm(DialogLayout()) {}
};

// Clicks a push button through the message queue, so that whatever loop runs handles it.
void Click(TControl& button) { PostMessageA(button.Handle(), BM_CLICK, 0, 0); }

// Presses a key on a control, through the message queue and so through the form's dialog keys.
void PressKey(TControl& control, WPARAM key) {
  SetFocus(control.Handle());
  PostMessageA(control.Handle(), WM_KEYDOWN, key, 1);
  PostMessageA(control.Handle(), WM_KEYUP, key, 0xC0000001);
}

HICON SystemIcon(LPCSTR id) { return LoadIconA(nullptr, id); }

// Closes a modal form its test did not manage to close, so that a fault fails the test
// instead of hanging it.
class ModalGuard {
 public:
  explicit ModalGuard(const TForm& form) {
    target_ = form.Handle();
    fired_ = false;
    timer_ = SetTimer(nullptr, 0, forms_test::kPatienceMs, &Fire);
  }
  ~ModalGuard() { KillTimer(nullptr, timer_); }
  ModalGuard(const ModalGuard&) = delete;
  ModalGuard& operator=(const ModalGuard&) = delete;
  bool Fired() const { return fired_; }

 private:
  static void CALLBACK Fire(HWND, UINT, UINT_PTR, DWORD) {
    fired_ = true;
    PostMessageA(target_, WM_CLOSE, 0, 0);
  }
  static inline HWND target_ = nullptr;
  static inline bool fired_ = false;
  UINT_PTR timer_;
};

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The drive box starts on the drive that is current when it is made.
    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof cwd, cwd);
    savedDirectory_ = cwd;
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    Application().Initialize(GetModuleHandleA(nullptr));
    Application().SetTitle(kTitle);
    Application().CreateForm(main_);
    Application().CreateForm(dialog_);
  }
  void TearDown() override {
    Application().DestroyForms();
    PumpPending();
    SetCurrentDirectoryA(savedDirectory_.c_str());
  }

  // Shows the main form and waits until its activation ran.
  void ShowMain() {
    bool activated = false;
    auto previous = main_->OnActivate;
    main_->OnActivate = [&] {
      activated = true;
      if (previous) previous();
    };
    main_->Show();
    ASSERT_TRUE(PumpUntil([&] { return activated; }));
    main_->OnActivate = previous;
  }

  TMainForm* main_ = nullptr;
  TDialog* dialog_ = nullptr;
  std::string savedDirectory_;
};

// ---------------------------------------------------------------------------------------------
// Modal showing.

struct ModalCase {
  const char* what;
  std::function<void(TDialog&)> close;
  int result;
};
void PrintTo(const ModalCase& c, std::ostream* os) { *os << c.what; }

class ModalTest : public FormsTest, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(ModalTest, ReturnsTheResultWithTheOwnerDisabledMeanwhile) {
  const ModalCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(ShowMain());
  dialog_->Control<TButton>(kRetry).OnClick = [this] { dialog_->SetModalResult(mrRetry); };
  int activations = 0;
  bool ownerEnabled = true;
  bool dialogShown = false;
  dialog_->OnActivate = [&] {
    ++activations;
    ownerEnabled = IsWindowEnabled(main_->Handle()) != FALSE;
    dialogShown = dialog_->Visible();
    c.close(*dialog_);
  };
  // Twice: a second showing starts afresh.
  for (int showing = 1; showing <= 2; ++showing) {
    ModalGuard guard(*dialog_);
    EXPECT_EQ(dialog_->ShowModal(), c.result) << c.what << ", showing " << showing;
    ASSERT_FALSE(guard.Fired()) << "the dialog did not close";
    EXPECT_EQ(dialog_->ModalResult(), c.result);
    EXPECT_EQ(activations, showing) << "one activation per showing";
    EXPECT_FALSE(ownerEnabled) << "the owner is disabled while the dialog is shown";
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(IsWindowEnabled(main_->Handle())) << "and enabled again afterwards";
    EXPECT_FALSE(dialog_->Visible()) << "the dialog is hidden afterwards";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ModalTest,
    ::testing::Values(
        ModalCase{"button with mrOk", [](TDialog& d) { Click(d.Control<TButton>(kOK)); }, mrOk},
        ModalCase{"button with mrCancel", [](TDialog& d) { Click(d.Control<TButton>(kCancel)); },
                  mrCancel},
        ModalCase{"close box", [](TDialog& d) { PostMessageA(d.Handle(), WM_CLOSE, 0, 0); },
                  mrCancel},
        ModalCase{"handler setting the result",
                  [](TDialog& d) { Click(d.Control<TButton>(kRetry)); }, mrRetry},
        ModalCase{"Enter away from the buttons presses the default button",
                  [](TDialog& d) { PressKey(d.Control<TDriveComboBox>(kDrives), VK_RETURN); },
                  mrOk},
        ModalCase{"Enter on a button presses that button",
                  [](TDialog& d) { PressKey(d.Control<TButton>(kCancel), VK_RETURN); }, mrCancel},
        ModalCase{"Esc does not close the form",
                  [](TDialog& d) {
                    PressKey(d.Control<TDriveComboBox>(kDrives), VK_ESCAPE);
                    Click(d.Control<TButton>(kRetry));
                  },
                  mrRetry}),
    DescribedCase<ModalCase>::Name);

// ---------------------------------------------------------------------------------------------
// The activation event.

TEST_F(FormsTest, ActivationRunsOncePerShowing) {
  int mainActivations = 0;
  main_->OnActivate = [&] { ++mainActivations; };
  ASSERT_NO_FATAL_FAILURE(ShowMain());
  PumpPending();
  EXPECT_EQ(mainActivations, 1);

  // A modal dialog closes and the main form is active again: still the same showing.
  dialog_->OnActivate = [this] { Click(dialog_->Control<TButton>(kOK)); };
  {
    ModalGuard guard(*dialog_);
    ASSERT_EQ(dialog_->ShowModal(), mrOk);
  }
  ASSERT_TRUE(PumpUntil([this] { return GetActiveWindow() == main_->Handle(); }));
  PumpPending();
  EXPECT_EQ(mainActivations, 1) << "closing a dialog does not run the activation again";

  // Another window takes the activation and gives it back.
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 400, 400, 50, 50,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  SetActiveWindow(other);
  PumpPending();
  ASSERT_EQ(GetActiveWindow(), other);
  SetActiveWindow(main_->Handle());
  ASSERT_TRUE(PumpUntil([this] { return GetActiveWindow() == main_->Handle(); }));
  PumpPending();
  DestroyWindow(other);
  EXPECT_EQ(mainActivations, 1) << "activating again within one showing does not count";

  // A form shown, hidden and shown again (modelessly) is activated once per showing.
  int dialogActivations = 0;
  dialog_->OnActivate = [&] { ++dialogActivations; };
  for (int showing = 1; showing <= 2; ++showing) {
    dialog_->Show();
    ASSERT_TRUE(PumpUntil([&] { return dialogActivations == showing; })) << "showing " << showing;
    PumpPending();
    dialog_->Close();
    PumpPending();
    EXPECT_FALSE(dialog_->Visible());
  }
  EXPECT_EQ(dialogActivations, 2);
}

// ---------------------------------------------------------------------------------------------
// A form whose making fails part-way, its window and some of its controls' windows made.

// Refuses the making of one control's window, as a system out of window handles does.
class RefuseControl {
 public:
  explicit RefuseControl(int id) {
    id_ = id;
    hook_ = SetWindowsHookExA(WH_CBT, &Hook, nullptr, GetCurrentThreadId());
  }
  ~RefuseControl() { UnhookWindowsHookEx(hook_); }
  RefuseControl(const RefuseControl&) = delete;
  RefuseControl& operator=(const RefuseControl&) = delete;
  bool Installed() const { return hook_ != nullptr; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) {
      const CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(lp)->lpcs;
      if ((cs->style & WS_CHILD) && cs->hMenu == reinterpret_cast<HMENU>(INT_PTR{id_})) return 1;
    }
    return CallNextHookEx(nullptr, code, wp, lp);
  }
  static inline int id_ = 0;
  HHOOK hook_;
};

class THalfMade : public TForm {
 public:
  // A label (the library's own window class), a button (a standard one, watched), the button
  // whose window is refused, and a progress bar that is never reached.
  THalfMade()
      : TForm(FormLayout{"HalfMade", "Half made", 60, 60, 260, 160}.Controls({
            Label(kFail, 8, 8, 75, 13, "Label"),
            Button(kQuit, 8, 40, 75, 25, "Quit").TabOrder(0),
            Button(kOK, 90, 40, 75, 25, "OK").TabOrder(1),
            ProgressBar(kProgress, 8, 88, 225, 25),
        })) {}
};

TEST_F(FormsTest, AFormWhoseControlCannotBeMadeSaysWhichAndLeavesNoWindow) {
  std::string error;
  {
    RefuseControl refuse(kOK);
    ASSERT_TRUE(refuse.Installed());
    try {
      THalfMade form;
      ADD_FAILURE() << "the form was made";
    } catch (const Exception& e) {
      error = e.what();
    }
  }
  PumpPending();
  EXPECT_EQ(error.rfind("Cannot create the control " + std::to_string(kOK) + ": ", 0), 0u) << error;
  EXPECT_EQ(FindWindowA(nullptr, "Half made"), nullptr) << "its window is left behind";
  // The library goes on as before: the next form is made and shown.
  ASSERT_NO_FATAL_FAILURE(ShowMain());
  EXPECT_TRUE(main_->Visible());
}

// ---------------------------------------------------------------------------------------------
// The default error box: an exception that leaves an event handler is shown, and the message
// loop goes on.

struct ErrorCase {
  const char* what;
  // Binds a handler that throws, given the exception to throw, and starts it.
  std::function<void(TMainForm&, const std::function<void()>&)> arrange;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.what; }

class ErrorBoxTest : public FormsTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorBoxTest, ShowsTextWithStopUnderTheTitleAndTheLoopGoesOn) {
  const ErrorCase& c = GetParam();
  int thrown = 0;
  GetParam().arrange(*main_, [&] {
    ++thrown;
    throw ERegistryException("Failed to set data for 'UninstallString'");
  });
  int quitClicks = 0;
  main_->Control<TButton>(kQuit).OnClick = [&] {
    ++quitClicks;
    main_->Close();  // ends Run's message loop
  };

  const HWND mainWindow = main_->Handle();
  HWND quit = main_->Control<TButton>(kQuit).Handle();
  BoxAnswerer answerer(IDOK, [quit] { PostMessageA(quit, BM_CLICK, 0, 0); });
  EXPECT_EQ(Application().Run(), 0) << c.what;
  main_ = nullptr;  // Run destroyed the forms
  dialog_ = nullptr;
  const BoxSeen& box = answerer.Seen();
  ASSERT_TRUE(box.found) << c.what << ": no error box";
  EXPECT_EQ(box.caption, kTitle);
  EXPECT_EQ(box.text, "Failed to set data for 'UninstallString'.");
  EXPECT_EQ(box.icon, SystemIcon(IDI_ERROR));
  EXPECT_EQ(box.buttons.size(), 1u);
  EXPECT_EQ(box.owner, mainWindow) << "the box is modal to the program's window";
  EXPECT_EQ(thrown, 1);
  EXPECT_EQ(quitClicks, 1) << "the message loop went on after the box";
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, ErrorBoxTest,
    ::testing::Values(ErrorCase{"click handler",
                                [](TMainForm& f, const std::function<void()>& fail) {
                                  f.Control<TButton>(kFail).OnClick = fail;
                                  f.OnActivate = [&f] { Click(f.Control<TButton>(kFail)); };
                                }},
                      ErrorCase{"activation handler",
                                [](TMainForm& f, const std::function<void()>& fail) {
                                  f.OnActivate = fail;
                                }}),
    DescribedCase<ErrorCase>::Name);

// ---------------------------------------------------------------------------------------------
// Message boxes.

struct MessageDlgCase {
  const char* what;
  MsgDlgType type;
  MsgDlgButtons buttons;
  int press;  // dialog ID of the button pressed; 0: the close box
  int result;
  const char* caption;
  LPCSTR icon;
  size_t buttonCount;
};
void PrintTo(const MessageDlgCase& c, std::ostream* os) { *os << c.what; }

class MessageDlgTest : public FormsTest, public ::testing::WithParamInterface<MessageDlgCase> {};

TEST_P(MessageDlgTest, ReturnsTheButtonPressed) {
  const MessageDlgCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(ShowMain());
  BoxAnswerer answerer(c.press);
  EXPECT_EQ(MessageDlg("Question?", c.type, c.buttons, 0), c.result);
  const BoxSeen& box = answerer.Seen();
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.caption, c.caption);
  EXPECT_EQ(box.text, "Question?");
  EXPECT_EQ(box.icon, SystemIcon(c.icon));
  EXPECT_EQ(box.buttons.size(), c.buttonCount);
  EXPECT_EQ(box.defaultId, c.buttons == mbYesNo              ? IDYES
                           : c.buttons == mbAbortRetryIgnore ? IDABORT
                                                             : IDOK)
      << "the first button is the default";
  EXPECT_EQ(box.owner, main_->Handle());
  EXPECT_TRUE(IsWindowEnabled(main_->Handle())) << "the owner is enabled again";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageDlgTest,
    ::testing::Values(MessageDlgCase{"confirmation yes", MsgDlgType::Confirmation, mbYesNo, IDYES,
                                     mrYes, "Confirm", IDI_QUESTION, 2},
                      MessageDlgCase{"confirmation no", MsgDlgType::Confirmation, mbYesNo, IDNO,
                                     mrNo, "Confirm", IDI_QUESTION, 2},
                      MessageDlgCase{"error ok", MsgDlgType::Error, mbOKCancel, IDOK, mrOk, "Error",
                                     IDI_ERROR, 2},
                      MessageDlgCase{"error cancel", MsgDlgType::Error, mbOKCancel, IDCANCEL,
                                     mrCancel, "Error", IDI_ERROR, 2},
                      MessageDlgCase{"error close box", MsgDlgType::Error, mbOKCancel, 0, mrCancel,
                                     "Error", IDI_ERROR, 2},
                      MessageDlgCase{"warning retry", MsgDlgType::Warning, mbAbortRetryIgnore,
                                     IDRETRY, mrRetry, "Warning", IDI_WARNING, 3},
                      MessageDlgCase{"information ok", MsgDlgType::Information, mbOK, IDOK, mrOk,
                                     "Information", IDI_INFORMATION, 1}),
    DescribedCase<MessageDlgCase>::Name);

TEST_F(FormsTest, ShowMessageIsAPlainBoxUnderTheTitle) {
  ASSERT_NO_FATAL_FAILURE(ShowMain());
  BoxAnswerer answerer(IDOK);
  ShowMessage("Uninstall complete");
  const BoxSeen& box = answerer.Seen();
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.caption, kTitle);
  EXPECT_EQ(box.text, "Uninstall complete");
  EXPECT_EQ(box.icon, nullptr);
  EXPECT_EQ(box.buttons.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// The drive box.

// A drive letter that exists but leads nowhere: the system counts it among its drives and
// reports no root directory for it. It takes a letter no drive uses and is removed again.
class DanglingDrive {
 public:
  DanglingDrive() {
    const DWORD used = GetLogicalDrives();
    for (char letter = 'y'; letter > 'c'; --letter) {
      if (used & (1u << (letter - 'a'))) continue;
      device_ = {static_cast<char>(std::toupper(letter)), ':'};
      if (DefineDosDeviceA(0, device_.c_str(), "C:\\bsm-no-such-folder")) letter_ = letter;
      break;
    }
  }
  ~DanglingDrive() {
    if (letter_) DefineDosDeviceA(DDD_REMOVE_DEFINITION, device_.c_str(), nullptr);
  }
  char Letter() const { return letter_; }  // lower case; 0 when none could be made
  std::string Root() const { return device_ + "\\"; }

 private:
  std::string device_;
  char letter_ = 0;
};

// A drive's line: its lower-case letter, a colon and, for fixed, CD-ROM and RAM drives, a blank
// and the volume label in brackets, lower-cased. The lines expected are the bench's drives
// (scripts/winebench.sh): C: and E: fixed disks without a label, D: the CD labelled BRASSMOOR,
// T: the 3 MB drive where the bench has one, and Z:, Wine's view of the Unix root. A drive
// letter that leads nowhere is not listed.
TEST_F(FormsTest, DriveBoxListsDrivesInLowerCaseWithTheirLabels) {
  DanglingDrive dangling;
  ASSERT_NE(dangling.Letter(), 0);
  ASSERT_TRUE(GetLogicalDrives() & (1u << (dangling.Letter() - 'a')));
  ASSERT_EQ(GetDriveTypeA(dangling.Root().c_str()), static_cast<UINT>(DRIVE_NO_ROOT_DIR));

  std::vector<std::string> expected = {"c: []", "d: [brassmoor]", "e: []"};
  // The bench's slow drive L: and tiny drive T:, where it could make them.
  char slow[8] = "";
  if (GetEnvironmentVariableA("BSM_SLOW_DRIVE", slow, sizeof slow) && slow[0] == 'L')
    expected.push_back("l: []");
  char tiny[8] = "";
  if (GetEnvironmentVariableA("BSM_TINY_DRIVE", tiny, sizeof tiny) && tiny[0] == 'T')
    expected.push_back("t: []");
  expected.push_back("z: []");

  ASSERT_NO_FATAL_FAILURE(ShowMain());
  dialog_->Show();
  PumpPending();
  std::vector<std::string> lines = dialog_->Control<TDriveComboBox>(kDrives).Items();
  // The reliability suite's own drives R: and S:, there while it runs (or after it was killed).
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [](const std::string& l) {
                               return l.rfind("r:", 0) == 0 || l.rfind("s:", 0) == 0;
                             }),
              lines.end());
  EXPECT_EQ(lines, expected);
}

TEST_F(FormsTest, DriveBoxRaisesChangeOnlyWhenTheLetterChanges) {
  ASSERT_TRUE(GetLogicalDrives() & (1u << ('z' - 'a'))) << "the prefix maps Z:";
  TDriveComboBox& box = dialog_->Control<TDriveComboBox>(kDrives);
  int changes = 0;
  box.OnChange = [&] { ++changes; };
  auto pick = [&](char letter) {  // as the user does: select the line, the box tells its form
    const std::vector<std::string> items = box.Items();
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i][0] != letter) continue;
      SendMessageA(box.Handle(), CB_SETCURSEL, i, 0);
      SendMessageA(dialog_->Handle(), WM_COMMAND,
                   MAKEWPARAM(GetDlgCtrlID(box.Handle()), CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(box.Handle()));
      return;
    }
    ADD_FAILURE() << "no line for drive " << letter;
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    int changes;
    char drive;
  };
  const std::vector<Step> steps = {
      {"before the first showing nothing is raised", [&] { box.SetDrive('Z'); }, 0, 0},
      {"the first showing selects the drive, with an event", [&] { dialog_->Show(); }, 1, 'z'},
      {"the same letter in upper case", [&] { box.SetDrive('Z'); }, 1, 'z'},
      {"another drive by the program", [&] { box.SetDrive('C'); }, 2, 'c'},
      {"a drive that does not exist", [&] { box.SetDrive('q'); }, 2, 'c'},
      {"the user picks the selected drive", [&] { pick('c'); }, 2, 'c'},
      {"the user picks another drive", [&] { pick('z'); }, 3, 'z'},
  };
  for (const Step& s : steps) {
    s.act();
    PumpPending();
    EXPECT_EQ(changes, s.changes) << s.what;
    EXPECT_EQ(box.Drive(), s.drive) << s.what;
    const std::string start = s.drive ? std::string{s.drive, ':'} : std::string();
    EXPECT_EQ(box.Text().substr(0, 2), start) << s.what;
  }
}

TEST_F(FormsTest, DriveBoxStartsOnTheDriveCurrentWhenItWasMade) {
  TDriveComboBox& box = dialog_->Control<TDriveComboBox>(kDrives);
  ASSERT_TRUE(SetCurrentDirectoryA("Z:\\")) << "changed after the box was made: no effect";
  int changes = 0;
  box.OnChange = [&] { ++changes; };
  dialog_->Show();
  PumpPending();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(box.Drive(), 'c');
}

// ---------------------------------------------------------------------------------------------
// The progress bar.

TEST_F(FormsTest, ProgressBarRunsFrom0To100) {
  TProgressBar& bar = dialog_->Control<TProgressBar>(kProgress);
  PBRANGE range = {};
  SendMessageA(bar.Handle(), PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
  EXPECT_EQ(range.iLow, 0);
  EXPECT_EQ(range.iHigh, 100);
  EXPECT_EQ(bar.Position(), 0);
  struct {
    int set, get;
  } const cases[] = {{37, 37}, {100, 100}, {0, 0}, {150, 100}, {-5, 0}};
  for (const auto& c : cases) {
    bar.SetPosition(c.set);
    EXPECT_EQ(bar.Position(), c.get) << "set " << c.set;
  }
}

}  // namespace
