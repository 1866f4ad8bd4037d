// The copy dialog: shows the install run's progress. Its activation performs the run.
#pragma once

#include <windows.h>
#include <shobjidl.h>

#include <wrl/client.h>

#include <functional>
#include <string>

#include "forms/forms.h"

class TCopyDlg : public forms::TForm {
 public:
  TCopyDlg();

  forms::TProgressBar& ProgressBar;
  forms::TLabel& Label1;
  forms::TLabel& FileName;
  forms::TButton& DoneBtn;

  void FormActivate();
  // The run the activation performs, set by whoever shows the dialog.
  std::function<void()> OnRun;

  // What the install run shows, in the order it shows it; each on the window's thread. The
  // task-bar button shows the bar's progress from its first move to the end of the run.
  // The look before any run ("Copying:" shown, the design file name, bar at 0, OK disabled),
  // set before the run's work starts; ShowStarted shows it.
  void ShowStart();
  // Once the run's work is under way, beside it: the look ShowStart set, painted whole at once.
  // The work does not wait for it.
  void ShowStarted();
  // Entry `index` of `count` is being copied: its name, painted when the window's thread is
  // next free, and the bar, moved at most every kProgressEveryMs (and before a question or a
  // step): a bar moved for every small file would cost more than the copy.
  void ShowEntry(int index, int count, const std::string& entry);
  // The run waits for the player's answer to a message box (true), or goes on (false): the
  // task-bar button shows the error state meanwhile.
  void ShowWaiting(bool waiting);
  // A closing step of the run: its text in place of the file name, "Copying:" gone, painted
  // at once (the step holds the window's thread).
  void ShowStep(const std::string& text);
  // The run ended: the player may close the dialog.
  void ShowAborted();
  void ShowFinished(bool complete);

 private:
  void PaintChanges();
  // The bar and the task-bar button at `position`, 0 to 100.
  void ShowProgress(int position);
  // A position ShowEntry held back, shown now.
  void ShowHeldProgress();
  // The task-bar button's progress: `state` a TBPF_ value, `position` 0 to 100.
  void ShowOnTaskbar(TBPFLAG state, int position = 0);

  DWORD progressShownAt_ = 0;  // GetTickCount when the bar last moved
  int heldPosition_ = -1;      // a position not shown yet, or -1

  // The shell's task-bar list, made at the first run; null where the shell has none.
  Microsoft::WRL::ComPtr<ITaskbarList3> taskbar_;
  bool taskbarAsked_ = false;
  // What the button shows now: the same again is not sent (each is a call to the shell).
  TBPFLAG taskbarState_ = TBPF_NOPROGRESS;
  int taskbarPosition_ = -1;
};

extern TCopyDlg* CopyDlg;
