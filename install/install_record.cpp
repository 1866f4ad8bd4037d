#include "install/install_record.h"

#include "bsm_version.h"
#include "core/install_record_rules.h"

namespace install {

void WriteUninstallInfo(const std::string& installDir, std::uint64_t copiedBytes) {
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
