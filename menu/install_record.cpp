// The installation record: one key in the system's list of uninstallable programs.
#include "app/setup_state.h"
#include "forms/registry.h"
#include "menu/install.h"
#include "core/install_record_rules.h"

namespace {
constexpr char kPlayItem[] = "Play Brassmoor";
}

void TInstallForm::WriteUninstallInfo() {
  forms::TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // A key that cannot be made shows up as the write's error below.
  reg.OpenKey(bsm::kProductKeyPath, true);
  reg.WriteString(bsm::kUninstallStringValue, bsm::UninstallCommandFor(InstallDir));
  reg.WriteString(bsm::kDisplayNameValue, bsm::kDisplayName);
  reg.CloseKey();
}

void TInstallForm::ProbeInstallation() {
  forms::TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (reg.OpenKey(bsm::kProductKeyPath, false)) {
    Label1.SetCaption(kPlayItem);
    IsInstalled = true;
    PlayTarget = bsm::PlayTargetFromRecord(reg.ReadString(bsm::kUninstallStringValue));
  } else {
    IsInstalled = false;
  }
  reg.CloseKey();
}
