// The CD drive dialog: which drive holds the game's CD.
#pragma once

#include "forms/forms.h"

class TGetCDDrive : public forms::TForm {
 public:
  TGetCDDrive();

  forms::TDriveComboBox& DriveComboBox;
  forms::TLabel& CDDrive;
  forms::TButton& OKButton;
};

extern TGetCDDrive* GetCDDrive;
