// The main window's control IDs, named once: its layout, the tests, the benchmark and the
// scripts all read them from here. The names are the controls' field names.
#pragma once

namespace ids::InstallForm {
enum : int {
  bgImage = 100,
  Label1 = 101,
  Label2 = 102,
  Label3 = 103,
  BsmInstall = 104,
  DirectXInstall = 105,
  Exit = 106,
};
}  // namespace ids::InstallForm
