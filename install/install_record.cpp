#include "install/install_record.h"

#include "bsm_version.h"
#include "core/install_record_rules.h"

namespace install {

void WriteUninstallInfo(const std::string& installDir, std::uint64_t copiedBytes) {
  forms::TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // A key that cannot be made shows up as the write's error below.
  reg.OpenKey(bsm::kProductKeyPath, true);
  reg.WriteString(bsm::kUninstallStringValue, bsm::UninstallCommandFor(installDir));
  reg.WriteString(bsm::kDisplayNameValue, bsm::kDisplayName);
  // What Add/Remove Programs shows of the entry. The version and the maker are those of the
  // program's version resource (the same generated header).
  reg.WriteString(bsm::kDisplayIconValue, bsm::DisplayIconFor(installDir));
  reg.WriteString(bsm::kDisplayVersionValue, BSM_VERSION_STRING);
  reg.WriteString(bsm::kPublisherValue, BSM_COMPANY_NAME);
  reg.WriteString(bsm::kInstallLocationValue, bsm::InstallLocationFor(installDir));
  reg.WriteInteger(bsm::kEstimatedSizeValue, bsm::KilobytesFor(copiedBytes));
  // Nothing to modify or repair: the system offers Uninstall alone.
  reg.WriteInteger(bsm::kNoModifyValue, 1);
  reg.WriteInteger(bsm::kNoRepairValue, 1);
  reg.CloseKey();
}

RecordProbe::RecordProbe() {
  reg_.SetRootKey(HKEY_LOCAL_MACHINE);
  found_ = reg_.OpenKey(bsm::kProductKeyPath, false);
}

std::optional<std::string> RecordProbe::PlayTarget() {
  return bsm::PlayTargetFromRecord(reg_.ReadString(bsm::kUninstallStringValue));
}

}  // namespace install
