// The main window: the picture menu with its three items, and the routines of the install
// and uninstall runs that work on its state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/forms.h"

class TInstallForm : public forms::TForm {
 public:
  TInstallForm();

  forms::TImage& bgImage;
  forms::TBitBtn& BsmInstall;
  forms::TLabel& Label1;
  forms::TBitBtn& DirectXInstall;
  forms::TLabel& Label2;
  forms::TBitBtn& Exit;
  forms::TLabel& Label3;

  // Event handlers.
  void BsmInstallClick();
  void DirectXInstallClick();
  void FormActivate();
  void FormDestroy();
  void ExitClick();
  void Label1MouseMove();
  void Label2MouseMove();
  void Label3MouseMove();
  void bgImageMouseMove();
  void BsmInstallMouseMove();
  void DirectXInstallMouseMove();
  void ExitMouseMove();
  void FormMouseMove();

  // The install run, started by the copy dialog's activation.
  void DoInstall();

 private:
  // The installation record.
  void ProbeInstallation();
  void WriteUninstallInfo();
  // The install action and run.
  void InstallAction();
  // Copies one file and clears what attributes came with it; 0 or the system's error code.
  DWORD CopyOneFile(const std::string& target, const std::string& source);
  void CreateStartMenuEntries();
  // The uninstall action and run.
  void UninstallAction();
  void DoUninstall();
  void RemoveStartMenuEntries();
  void SetLabelColors(forms::TColor label1, forms::TColor label2, forms::TColor label3);

  std::string InstallDir;
  std::string CDRoot;
  bool UninstallMode = false;
};

extern TInstallForm* InstallForm;

// Places `dialog` over the main window, just before it is shown.
void CenterOverMainForm(forms::TForm& dialog);
