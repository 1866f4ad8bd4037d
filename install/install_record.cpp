#include "install/install_record.h"

#include "core/install_record_rules.h"

namespace install {

void WriteUninstallInfo(const std::string& installDir) {
  forms::TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // A key that cannot be made shows up as the write's error below.
  reg.OpenKey(bsm::kProductKeyPath, true);
  reg.WriteString(bsm::kUninstallStringValue, bsm::UninstallCommandFor(installDir));
  reg.WriteString(bsm::kDisplayNameValue, bsm::kDisplayName);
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
