#include "install/installdir.h"

#include "install/installdir_ids.h"

#include <shlobj.h>

#include "forms/scoped.h"
#include "forms/shell_calls.h"

#include <string>

TGetInstallDirs* GetInstallDirs = nullptr;

namespace {

constexpr char kDefaultDestination[] = "C:\\Program Files\\Bsm";
constexpr char kFolderName[] = "Bsm";

// Whether this account may put the game in `dir`: the folder can be made (it is made and taken
// away again), or, where it is there already, a file can be made in it (one that goes when it is
// closed). What the system allows decides, not a guess from the account.
bool CanInstallInto(const std::string& dir) {
  if (CreateDirectoryA(dir.c_str(), nullptr)) {
    RemoveDirectoryA(dir.c_str());
    return true;
  }
  if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  const std::string probe = dir + "\\~bsm" + std::to_string(GetCurrentProcessId()) + ".tmp";
  const forms::ScopedHandle file(CreateFileA(
      probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return file.valid();
}

// The user's own programs folder, which needs no administrator; not made here: the install run
// makes every folder along its destination. Some systems (Wine 8) know the folder by its place
// alone, "Programs" in the user's local application data, which is where Windows keeps it.
std::string UserProgramsFolder() {
  const std::string folder =
      forms::shell::KnownFolder(FOLDERID_UserProgramFiles, KF_FLAG_DONT_VERIFY);
  if (!folder.empty()) return folder;
  const std::string local = forms::shell::KnownFolder(FOLDERID_LocalAppData, KF_FLAG_DONT_VERIFY);
  return local.empty() ? local : local + "\\Programs";
}

// Where the dialog first suggests: the machine's programs folder where this account may install
// there, else the user's own.
std::string DefaultDestination() {
  if (CanInstallInto(kDefaultDestination)) return kDefaultDestination;
  const std::string user = UserProgramsFolder();
  return user.empty() ? kDefaultDestination : user + "\\" + kFolderName;
}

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
  // Settled when the dialog is made, at start-up, before the drive box first changes it.
  Destination.SetText(DefaultDestination());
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
