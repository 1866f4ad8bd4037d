/*
 * Each step finds its control by ID, acts on it and then polls for the visible result. The walk
 * remembers window handles as it goes, so order matters: a constructor sets the menu,
 * OpenDestination sets the destination dialog, the copy dialog and the edition, and the later
 * steps use those. ExitMenu and UninstallIn need only a menu handle, so they also serve a program
 * that no InstallWalk follows.
 */
#include "install_walk.h"

#include <stdexcept>
#include <utility>

#include "e2e_support.h"
#include "forms/scoped.h"
#include "install/filecopy_ids.h"
#include "install/installdir_ids.h"
#include "menu/install_ids.h"

namespace e2e {
namespace {

namespace ui = bsm::ui;

// Passes a good handle straight through, so a lookup can be checked inside the call that uses it;
// null becomes an error such as "no main window".
HWND Need(HWND hwnd, const std::string& what) {
  if (!hwnd) throw std::runtime_error("no " + what);
  return hwnd;
}

}  // namespace

std::string StoredText(HWND hwnd) {
  // Starts empty, so a window without text gives an empty string; a text over 511 characters is
  // cut.
  char text[512] = "";
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

HWND FindAnyWindow(DWORD pid, const std::string& caption) {
  struct Search {
    DWORD pid;
    const std::string& caption;
    HWND found;
  } search{pid, caption, nullptr};
  // The callback must convert to a plain function pointer and so captures nothing; the search
  // travels through the LPARAM instead.
  EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        if (ui::WindowPid(w) == s->pid && StoredText(w) == s->caption) {
          s->found = w;
          // Stops at the first match. EnumWindows then returns FALSE as well, so `found` alone
          // tells the outcome.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// `cdRoot` must end with a backslash, since the name is appended as it is: "D:\" gives
// "D:\setup.exe".
InstallWalk::InstallWalk(const std::string& cdRoot, DWORD timeoutMs, const std::string& workingDir)
    : timeoutMs_(timeoutMs),
      setup_(ui::Process::Start(cdRoot + "setup.exe", workingDir.empty() ? cdRoot : workingDir)) {
  menu_ = Need(ui::WaitForWindow(kMenuCaption, Pid(), timeoutMs_), "main window");
}

InstallWalk::InstallWalk(ui::Process setup, HWND menu, DWORD timeoutMs)
    : timeoutMs_(timeoutMs), setup_(std::move(setup)), menu_(menu) {}

HWND InstallWalk::FileNameLabel() const {
  return Need(GetDlgItem(copyDialog_, ids::CopyDlg::FileName), "file label in the copy dialog");
}

HWND InstallWalk::DoneButton() const {
  return Need(GetDlgItem(copyDialog_, ids::CopyDlg::DoneBtn), "OK in the copy dialog");
}

HWND InstallWalk::OpenDestination() {
  ui::ClickButton(Need(ui::Control(menu_, ids::InstallForm::BsmInstall), "Install item"));
  destination_ =
      Need(ui::WaitForWindow(kDestinationCaption, Pid(), timeoutMs_), "destination dialog");
  // A visible full-install control means the full edition; CloseGroupWindow passes the answer on
  // later.
  isDemo_ = !ui::IsVisible(ui::Control(destination_, ids::GetInstallDirs::FullInstall));
  // Made with the destination dialog, and hidden until the run.
  copyDialog_ = Need(FindAnyWindow(Pid(), kCopyCaption), "copy dialog");
  return destination_;
}

std::string InstallWalk::DestinationText() const {
  return ui::Text(
      Need(ui::Control(destination_, ids::GetInstallDirs::Destination), "destination box"));
}

void InstallWalk::SetDestination(const std::string& dir) {
  ui::SetEditText(
      Need(ui::Control(destination_, ids::GetInstallDirs::Destination), "destination box"), dir);
}

void InstallWalk::Confirm() {
  // A sent BM_CLICK would return only after the program had handled the click.
  PostMessageA(Need(ui::Control(destination_, ids::GetInstallDirs::OKButton),
                    "OK in the destination dialog"),
               BM_CLICK, 0, 0);
}

void InstallWalk::Cancel() {
  // Posted, because handling the click brings up the question: a sent click could not return
  // before the answer, which is given further down.
  PostMessageA(Need(ui::Control(destination_, ids::GetInstallDirs::Button2),
                    "Cancel in the destination dialog"),
               BM_CLICK, 0, 0);
  const auto question = ui::WaitForMessageBox(Pid(), timeoutMs_);
  // The text is compared so that Yes is not given to some other message.
  if (!question || question->text != kAbortQuestion)
    throw std::runtime_error("no question whether to abort");
  if (!ui::AnswerMessageBox(*question, IDYES, timeoutMs_))
    throw std::runtime_error("the question would not go");
  if (!ui::WaitForWindowGone(destination_, timeoutMs_))
    throw std::runtime_error("the destination dialog stayed");
}

HWND InstallWalk::WaitForCopyDialog() {
  // The dialog exists already, so its becoming visible is the signal, not its creation.
  if (!ui::WaitUntil([&] { return ui::IsVisible(copyDialog_); }, timeoutMs_)) {
    throw std::runtime_error("the copy dialog did not show");
  }
  return copyDialog_;
}

void InstallWalk::WaitForEntry(const std::string& entry) {
  if (!ui::WaitUntil([&] { return CopyDialogText() == entry; }, timeoutMs_)) {
    throw std::runtime_error("the copy dialog never named " + entry + "; it reads \"" +
                             CopyDialogText() + "\"");
  }
}

void InstallWalk::WaitForEnd() {
  // Looked up once before the wait, so a missing button fails at once and not after the timeout.
  HWND done = DoneButton();
  if (!ui::WaitUntil([&] { return IsWindowEnabled(done) != FALSE; }, timeoutMs_)) {
    throw std::runtime_error("the install did not end; it reads \"" + CopyDialogText() + "\"");
  }
}

std::string InstallWalk::CopyDialogText() const { return StoredText(FileNameLabel()); }

// The qualified name reaches the free function; a bare CloseGroupWindow would find this member,
// which takes no arguments.
bool InstallWalk::CloseGroupWindow() { return ::e2e::CloseGroupWindow(isDemo_, timeoutMs_); }

void InstallWalk::CloseCopyDialog() {
  ui::ClickButton(DoneButton());
  if (!ui::WaitForWindowGone(copyDialog_, timeoutMs_))
    throw std::runtime_error("the copy dialog stayed");
}

DWORD InstallWalk::Exit() {
  const auto code = ExitMenu(menu_, timeoutMs_);
  // Tests whether there is a code at all, so an exit code of 0 passes.
  if (!code) throw std::runtime_error("setup.exe did not end");
  return *code;
}

std::optional<DWORD> ExitMenu(HWND menu, DWORD timeoutMs) {
  // Opened before the click, so that the program's exit code is still there to read.
  const forms::ScopedHandle program(
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ui::WindowPid(menu)));
  if (!program) throw std::runtime_error("the menu's program cannot be opened");
  if (!ui::WaitUntil([&] { return ui::IsEnabled(menu); }, timeoutMs))
    throw std::runtime_error("the menu is still disabled");
  ui::ClickButton(Need(ui::Control(menu, ids::InstallForm::Exit), "Exit item"));
  DWORD exitCode = 0;
  // The wait has to succeed first: for a process still running, GetExitCodeProcess gives
  // STILL_ACTIVE (259), which would pass for a real code.
  if (WaitForSingleObject(program.get(), timeoutMs) == WAIT_OBJECT_0 &&
      GetExitCodeProcess(program.get(), &exitCode)) {
    return exitCode;
  }
  return std::nullopt;
}

std::string UninstallIn(HWND menu, DWORD timeoutMs) {
  HWND item = Need(ui::Control(menu, ids::InstallForm::Label1), "first item's label");
  // The control clicked next is the one OpenDestination uses to install, so the label has to
  // confirm what it does now.
  if (!ui::WaitUntil([&] { return ui::Text(item) == kUninstallItem; }, timeoutMs))
    throw std::runtime_error("the menu offers no uninstall; it reads \"" + ui::Text(item) + "\"");
  ui::ClickButton(Need(ui::Control(menu, ids::InstallForm::BsmInstall), "first item"));
  const auto box = ui::WaitForMessageBox(ui::WindowPid(menu), timeoutMs);
  if (!box) throw std::runtime_error("no message after the uninstall");
  // Another caption means another message, whose text goes into the error; that box is left
  // unanswered.
  if (box->caption != kAppTitle) {
    throw std::runtime_error("the uninstall's message is headed \"" + box->caption +
                             "\": " + box->text);
  }
  if (!ui::AnswerMessageBox(*box, IDOK, timeoutMs))
    throw std::runtime_error("the uninstall's message would not go");
  ExitMenu(menu, timeoutMs);
  return box->text;
}

}  // namespace e2e
