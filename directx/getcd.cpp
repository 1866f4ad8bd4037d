#include "directx/getcd.h"

TGetCDDrive* GetCDDrive = nullptr;

namespace {

using forms::ControlKind;

forms::FormLayout Layout() {
  forms::FormLayout f{"GetCDDrive", "CD-ROM Drive", 252, 328, 164, 113};
  forms::ControlLayout label{ControlKind::Label, "CDDrive", 8, 16, 74, 13, "&CD-ROM Drive:"};
  forms::ControlLayout drives{ControlKind::DriveComboBox, "DriveComboBox", 8, 32, 145, 19};
  drives.tabOrder = 0;
  // No Cancel button: the close box is the way out.
  forms::ControlLayout ok{ControlKind::Button, "OKButton", 40, 71, 75, 25, "OK"};
  ok.tabOrder = 1;
  ok.isDefault = true;
  ok.modalResult = forms::mrOk;
  f.controls = {label, drives, ok};
  return f;
}

}  // namespace

TGetCDDrive::TGetCDDrive()
    : TForm(Layout()),
      DriveComboBox(Control<forms::TDriveComboBox>("DriveComboBox")),
      CDDrive(Control<forms::TLabel>("CDDrive")),
      OKButton(Control<forms::TButton>("OKButton")) {}
