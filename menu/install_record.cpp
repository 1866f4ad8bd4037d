// The installation record: one key in the system's list of uninstallable programs.
#include "app/setup_state.h"
#include "bsm_version.h"
#include "forms/registry.h"
#include "menu/install.h"
#include "menu/install_record_rules.h"

namespace {
constexpr char kPlayItem[] = "Play Brassmoor";
}

void TInstallForm::WriteUninstallInfo(std::uint64_t copiedBytes) {
  forms::TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // A key that cannot be made shows up as the write's error below.
  reg.OpenKey(bsm::kProductKeyPath, true);
  reg.WriteString(bsm::kUninstallStringValue, bsm::UninstallCommandFor(InstallDir));
  reg.WriteString(bsm::kDisplayNameValue, bsm::kDisplayName);
  // What Add/Remove Programs shows of the entry. The version and the maker are those of the
  // program's version resource (the same generated header).
  reg.WriteString(bsm::kDisplayIconValue, bsm::DisplayIconFor(InstallDir));
  reg.WriteString(bsm::kDisplayVersionValue, BSM_VERSION_STRING);
  reg.WriteString(bsm::kPublisherValue, BSM_COMPANY_NAME);
  reg.WriteString(bsm::kInstallLocationValue, bsm::InstallLocationFor(InstallDir));
  reg.WriteInteger(bsm::kEstimatedSizeValue, bsm::KilobytesFor(copiedBytes));
  // Nothing to modify or repair: the system offers Uninstall alone.
  reg.WriteInteger(bsm::kNoModifyValue, 1);
  reg.WriteInteger(bsm::kNoRepairValue, 1);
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
