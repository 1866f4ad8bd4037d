// The main window: the picture menu with its three items, and the routines of the install
// and uninstall runs that work on its state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/com.h"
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
  // How the copy loop ended: aborted, how many files it copied and their bytes, and those it
  // could not copy (the player chose Ignore).
  struct CopyOutcome {
    bool aborted = false;
    int copied = 0;
    std::uint64_t bytes = 0;
    std::vector<std::string> notCopied;
  };
  class RunTrail;

  // The installation record.
  void ProbeInstallation();
  void WriteUninstallInfo(std::uint64_t copiedBytes);
  // The install action and the steps of its run.
  void InstallAction();
  void PrepareFolders(RunTrail& trail);
  void CheckFreeSpace();
  CopyOutcome CopyFiles(RunTrail& trail);
  void FinishInstall(const std::vector<std::string>& notCopied, std::uint64_t copiedBytes);
  void CreateStartMenuEntries();
  // The uninstall action and run.
  void UninstallAction();
  void DoUninstall();
  void RemoveStartMenuEntries();
  void SetLabelColors(forms::TColor label1, forms::TColor label2, forms::TColor label3);

  std::string InstallDir;
  std::string CDRoot;
  bool UninstallMode = false;
  // COM serves the Start-menu step's shell links: entered at the first install, left once when
  // the window goes.
  forms::ComApartment Com;
};

extern TInstallForm* InstallForm;

// Places `dialog` over the main window, just before it is shown.
void CenterOverMainForm(forms::TForm& dialog);
