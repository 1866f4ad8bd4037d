#include "install/installdir.h"

#include "install/installdir_ids.h"

#include <string>

TGetInstallDirs* GetInstallDirs = nullptr;

namespace {

constexpr char kDefaultDestination[] = "C:\\Program Files\\Bsm";

forms::FormLayout Layout() {
  namespace id = ids::GetInstallDirs;
  using namespace forms;
  return FormLayout{"GetInstallDirs", "Installation Directory", 159, 148, 320, 159}.Controls({
      Label(id::Label1, 8, 16, 120, 13, "&Brassmoor Destination:").FocusControl(id::Destination),
      Label(id::CDDrive, 8, 72, 28, 13, "&Drive:").FocusControl(id::DriveComboBox),
      Edit(id::Destination, 8, 32, 273, 21, kDefaultDestination).TabOrder(0),
      Button(id::OKButton, 48, 128, 75, 25, "OK").TabOrder(1).Default().Result(mrOk),
      // Not a cancel button: Esc leaves the dialog open.
      Button(id::Button2, 152, 128, 75, 25, "Cancel").TabOrder(2).Result(mrCancel),
      DriveComboBox(id::DriveComboBox, 8, 88, 121, 19).TabOrder(3),
      RadioButton(id::MinimumInstall, 168, 96, 137, 17, "&Minimum Install (5MB)").TabOrder(4),
      RadioButton(id::FullInstall, 168, 72, 137, 17, "&Full Installation (30MB)")
          .TabOrder(5)
          .Checked(),
  });
}

}  // namespace

TGetInstallDirs::TGetInstallDirs()
    : TForm(Layout()),
      Label1(Control<forms::TLabel>(ids::GetInstallDirs::Label1)),
      Destination(Control<forms::TEdit>(ids::GetInstallDirs::Destination)),
      CDDrive(Control<forms::TLabel>(ids::GetInstallDirs::CDDrive)),
      OKButton(Control<forms::TButton>(ids::GetInstallDirs::OKButton)),
      Button2(Control<forms::TButton>(ids::GetInstallDirs::Button2)),
      DriveComboBox(Control<forms::TDriveComboBox>(ids::GetInstallDirs::DriveComboBox)),
      MinimumInstall(Control<forms::TRadioButton>(ids::GetInstallDirs::MinimumInstall)),
      FullInstall(Control<forms::TRadioButton>(ids::GetInstallDirs::FullInstall)) {
  OnActivate = [this] { FormActivate(); };
  DriveComboBox.OnChange = [this] { DriveComboBoxChange(); };
}

void TGetInstallDirs::FormActivate() { DriveComboBox.SetDrive('C'); }

void TGetInstallDirs::DriveComboBoxChange() {
  const std::string drive = DriveComboBox.Text();
  std::string destination = Destination.Text();
  // Nothing to put in place, or nothing to put it into: leave the path as the player has it.
  if (drive.empty() || destination.empty()) return;
  destination[0] = drive[0];
  Destination.SetText(destination);
}
