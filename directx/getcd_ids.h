// The CD drive dialog's control IDs, named once: its layout, the tests and the scripts all read
// them from here. The names are the controls' field names.
#pragma once

namespace ids::GetCDDrive {
enum : int {
  CDDrive = 100,
  DriveComboBox = 101,
  OKButton = 102,
};
}  // namespace ids::GetCDDrive
