// The destination dialog's control IDs, named once: its layout, the tests, the benchmark and the
// scripts all read them from here. The names are the controls' field names.
#pragma once

namespace ids::GetInstallDirs {
enum : int {
  Label1 = 100,
  CDDrive = 101,
  Destination = 102,
  OKButton = 103,
  Button2 = 104,
  DriveComboBox = 105,
  MinimumInstall = 106,
  FullInstall = 107,
};
}  // namespace ids::GetInstallDirs
