#include "install/installdir.h"

#include <string>

TGetInstallDirs* GetInstallDirs = nullptr;

namespace {

using forms::ControlKind;

constexpr char kDefaultDestination[] = "C:\\Program Files\\Bsm";

// The texts the drive box's change works on.
std::string DriveText;
std::string DestinationText;

forms::FormLayout Layout() {
  forms::FormLayout f{"GetInstallDirs", "Installation Directory", 159, 148, 320, 159};
  forms::ControlLayout label1{ControlKind::Label, "Label1", 8, 16, 120, 13, "&Brassmoor Destination:"};
  label1.focusControl = "Destination";
  forms::ControlLayout cdDrive{ControlKind::Label, "CDDrive", 8, 72, 28, 13, "&Drive:"};
  cdDrive.focusControl = "DriveComboBox";
  forms::ControlLayout destination{ControlKind::Edit, "Destination", 8, 32, 273, 21, kDefaultDestination};
  destination.tabOrder = 0;
  forms::ControlLayout ok{ControlKind::Button, "OKButton", 48, 128, 75, 25, "OK"};
  ok.tabOrder = 1;
  ok.isDefault = true;
  ok.modalResult = forms::mrOk;
  // Not a cancel button: Esc leaves the dialog open.
  forms::ControlLayout cancel{ControlKind::Button, "Button2", 152, 128, 75, 25, "Cancel"};
  cancel.tabOrder = 2;
  cancel.modalResult = forms::mrCancel;
  forms::ControlLayout drives{ControlKind::DriveComboBox, "DriveComboBox", 8, 88, 121, 19};
  drives.tabOrder = 3;
  forms::ControlLayout minimum{ControlKind::RadioButton, "MinimumInstall", 168, 96, 137, 17,
                               "&Minimum Install (5MB)"};
  minimum.tabOrder = 4;
  forms::ControlLayout full{ControlKind::RadioButton, "FullInstall", 168, 72, 137, 17,
                            "&Full Installation (30MB)"};
  full.tabOrder = 5;
  full.checked = true;
  f.controls = {label1, cdDrive, destination, ok, cancel, drives, minimum, full};
  return f;
}

}  // namespace

TGetInstallDirs::TGetInstallDirs()
    : TForm(Layout()),
      Label1(Control<forms::TLabel>("Label1")),
      Destination(Control<forms::TEdit>("Destination")),
      CDDrive(Control<forms::TLabel>("CDDrive")),
      OKButton(Control<forms::TButton>("OKButton")),
      Button2(Control<forms::TButton>("Button2")),
      DriveComboBox(Control<forms::TDriveComboBox>("DriveComboBox")),
      MinimumInstall(Control<forms::TRadioButton>("MinimumInstall")),
      FullInstall(Control<forms::TRadioButton>("FullInstall")) {
  OnActivate = [this] { FormActivate(); };
  DriveComboBox.OnChange = [this] { DriveComboBoxChange(); };
}

void TGetInstallDirs::FormActivate() { DriveComboBox.SetDrive('C'); }

void TGetInstallDirs::DriveComboBoxChange() {
  DriveText = DriveComboBox.Text();
  DestinationText = Destination.Text();
  // Nothing to put in place, or nothing to put it into: leave the path as the player has it.
  if (DriveText.empty() || DestinationText.empty()) return;
  DestinationText[0] = DriveText[0];
  Destination.SetText(DestinationText);
}
