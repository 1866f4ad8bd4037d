// The walk of an install through setup.exe's windows, as a player makes it: setup.exe started
// from the CD, the Install item, the destination dialog, OK, the copy dialog until the run is
// over, the shell's window on the new group closed, the copy dialog closed, and Exit. Written
// once for the end-to-end tests, the install benchmark (which times the run between the steps)
// and install_walk.exe (which scripts/run.sh uses to show each step in a picture).
//
// The control IDs come from the program's headers of IDs and the texts from e2e_texts.h, so a
// walk follows the program wherever it moves a control or a word. Each step waits for what the
// player would wait for and throws std::runtime_error, naming what did not come, when it does
// not come within the walk's timeout.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "e2e_texts.h"
#include "tools/uidriver/uidriver.h"

namespace e2e {

// The window's text as the system stores it: never waits for the busy program.
std::string StoredText(HWND hwnd);
// A top-level window of the process with this caption, shown or hidden.
HWND FindAnyWindow(DWORD pid, const std::string& caption);

class InstallWalk {
 public:
  // Starts setup.exe in a CD's root (the sample CD's unless told) with that folder as its
  // working directory, as autorun does (or with another one, as a player may), and waits until
  // its main window shows.
  explicit InstallWalk(const std::string& cdRoot = "D:\\", DWORD timeoutMs = 60000,
                       const std::string& workingDir = "");
  // Follows a setup.exe started some other way, whose main window shows already.
  InstallWalk(bsm::ui::Process setup, HWND menu, DWORD timeoutMs = 60000);

  const bsm::ui::Process& Process() const { return setup_; }
  DWORD Pid() const { return setup_.Pid(); }
  HWND Menu() const { return menu_; }
  HWND Destination() const { return destination_; }
  // The copy dialog, known once OpenDestination has returned: it exists, hidden until the run,
  // from when the program makes its dialogs (before it shows one), so a watcher can read it
  // from before the first moment of the run.
  HWND CopyDialog() const { return copyDialog_; }
  HWND FileNameLabel() const;
  HWND DoneButton() const;
  // The edition, as the destination dialog tells it (the setup size is offered in the full
  // edition only); known once OpenDestination has returned.
  bool IsDemo() const { return isDemo_; }

  // The Install item; the destination dialog it opens.
  HWND OpenDestination();
  // The destination the dialog shows, and one typed in its place.
  std::string DestinationText() const;
  void SetDestination(const std::string& dir);
  // OK in the destination dialog, posted: it returns at once, so that the caller is free to
  // watch the run from its first moment.
  void Confirm();
  // Cancel in the destination dialog, and Yes to the question that follows: the menu is back.
  void Cancel();
  // The copy dialog shows; the dialog.
  HWND WaitForCopyDialog();
  // The copy dialog names `entry` as the file being copied.
  void WaitForEntry(const std::string& entry);
  // The run is over: the copy dialog's OK is usable.
  void WaitForEnd();
  // What the copy dialog's file label says.
  std::string CopyDialogText() const;
  // The shell's window on the new Start-menu group, which the run opens: waited for, closed and
  // waited for until it has gone. False when none showed, or it would not go.
  bool CloseGroupWindow();
  // OK in the copy dialog; the dialog goes and the menu is back.
  void CloseCopyDialog();
  // The Exit item, once the menu is usable again; the program's exit code.
  DWORD Exit();

 private:
  DWORD timeoutMs_;
  bsm::ui::Process setup_;
  HWND menu_ = nullptr;
  HWND destination_ = nullptr;
  HWND copyDialog_ = nullptr;
  bool isDemo_ = true;
};

// The Exit item of a menu (setup.exe's main window, whichever way it was started), once the
// menu is usable. The exit code of the menu's program, or nothing when it has not ended within
// `timeoutMs`.
std::optional<DWORD> ExitMenu(HWND menu, DWORD timeoutMs);

// The uninstall in the menu of the installed copy started with "/u" (by its group's shortcut,
// the Add/Remove list or a test): the item once it reads "Uninstall Brassmoor", the closing
// message under the application's title answered with OK, and Exit. The message's text.
std::string UninstallIn(HWND menu, DWORD timeoutMs);

}  // namespace e2e
