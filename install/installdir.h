// The destination dialog: where to install, and (full edition) how much.
#pragma once

#include "forms/forms.h"

class TGetInstallDirs : public forms::TForm {
 public:
  TGetInstallDirs();

  forms::TLabel& Label1;
  forms::TEdit& Destination;
  forms::TLabel& CDDrive;
  forms::TButton& OKButton;
  forms::TButton& Button2;
  forms::TDriveComboBox& DriveComboBox;
  forms::TRadioButton& MinimumInstall;
  forms::TRadioButton& FullInstall;

  void FormActivate();
  void DriveComboBoxChange();
};

extern TGetInstallDirs* GetInstallDirs;
