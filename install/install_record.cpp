#include "install/install_record.h"

#include "core/install_record_rules.h"

namespace install {

void WriteUninstallInfo(const std::string& installDir) {
  forms::TRegistry reg;
  // Values are all it writes.
  reg.SetAccess(KEY_SET_VALUE);
  for (HKEY root : kRecordRoots) {
    reg.SetRootKey(root);
    if (reg.OpenKey(bsm::kProductKeyPath, true)) break;
  }
  // A key that could be made in neither list shows up as the write's error below.
  reg.WriteString(bsm::kUninstallStringValue, bsm::UninstallCommandFor(installDir));
  reg.WriteString(bsm::kDisplayNameValue, bsm::kDisplayName);
  reg.CloseKey();
}

RecordProbe::RecordProbe() {
  for (HKEY root : kRecordRoots) {
    reg_.SetRootKey(root);
    found_ = reg_.OpenKeyReadOnly(bsm::kProductKeyPath);
    if (found_) break;
  }
}

std::optional<std::string> RecordProbe::PlayTarget() {
  return bsm::PlayTargetFromRecord(UninstallString());
}

std::string RecordProbe::UninstallString() { return reg_.ReadString(bsm::kUninstallStringValue); }

}  // namespace install
