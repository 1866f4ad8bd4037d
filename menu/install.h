// The main window: the picture menu with its three items, and the state the runs it starts are
// given.
#pragma once

#include <optional>
#include <string>

#include "forms/com.h"
#include "forms/forms.h"

class TInstallForm : public forms::TForm {
 public:
  // `isDemo`: the edition of this build.
  explicit TInstallForm(bool isDemo);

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
  // The dialogs have been made (once the menu is on screen, maybe after its activation).
  void DialogsMade();

 private:
  // The installation record, read at activation.
  void ProbeInstallation();
  void InstallAction();
  void UninstallAction();
  void SetLabelColors(forms::TColor label1, forms::TColor label2, forms::TColor label3);
  // The demo's destination dialog offers no setup size.
  void HideSetupSizesInDemo();

  const bool BuildIsDemo;
  // The edition, fixed when the window is first activated.
  bool IsDemo = false;
  // An installation was recorded when the window was first activated.
  bool IsInstalled = false;
  // The player chose the minimum setup in the last confirmed destination dialog.
  bool MinimumSetup = false;
  // The installed game, from the record; set with IsInstalled, used once by the play item.
  std::optional<std::string> PlayTarget;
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
