// The copy dialog: shows the install run's progress. Its activation performs the run.
#pragma once

#include "forms/forms.h"

class TCopyDlg : public forms::TForm {
 public:
  TCopyDlg();

  forms::TProgressBar& ProgressBar;
  forms::TLabel& Label1;
  forms::TLabel& FileName;
  forms::TButton& DoneBtn;

  void FormActivate();
  // Back to the look the dialog has before any run: "Copying:" shown, bar at 0, OK disabled.
  void ResetForRun();
};

extern TCopyDlg* CopyDlg;
