// The copy dialog: shows the install run's progress. Its activation performs the run.
#pragma once

#include <windows.h>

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

  // What the install run shows, in the order it shows it.
  // The look before any run ("Copying:" shown, the design file name, bar at 0, OK disabled),
  // painted whole at once: the run holds the thread from here on.
  void ShowStart();
  // Entry `index` of `count` is being copied: its name and the bar are painted now, and nothing
  // else (painting costs more than copying a small file; the run decides how often).
  void ShowEntry(int index, int count, const std::string& entry);
  // A closing step of the run: its text in place of the file name, "Copying:" gone.
  void ShowStep(const std::string& text);
  // The run ended: the player may close the dialog.
  void ShowAborted();
  void ShowFinished(bool complete);

 private:
  void PaintChanges();
};

extern TCopyDlg* CopyDlg;
