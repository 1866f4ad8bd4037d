/*
 * Describes the drive dialog as a layout table and gives its controls typed names.
 */
#include "directx/getcd.h"

#include "directx/getcd_ids.h"

TGetCDDrive* GetCDDrive = nullptr;

namespace {

forms::FormLayout Layout() {
  namespace id = ids::GetCDDrive;
  using namespace forms;
  // No Cancel button: the close box is the way out.
  return FormLayout{"GetCDDrive", "CD-ROM Drive", 252, 328, 164, 113}.Controls({
      Label(id::CDDrive, 8, 16, 74, 13, "&CD-ROM Drive:"),
      DriveComboBox(id::DriveComboBox, 8, 32, 145, 19).TabOrder(0),
      Button(id::OKButton, 40, 71, 75, 25, "OK").TabOrder(1).Default().Result(mrOk),
  });
}

}  // namespace

// The base class is constructed from the layout before the references are bound, so each ID
// requested here must also appear in Layout, with the matching kind of control.
TGetCDDrive::TGetCDDrive()
    : TForm(Layout()),
      DriveComboBox(Control<forms::TDriveComboBox>(ids::GetCDDrive::DriveComboBox)),
      CDDrive(Control<forms::TLabel>(ids::GetCDDrive::CDDrive)),
      OKButton(Control<forms::TButton>(ids::GetCDDrive::OKButton)) {}
