// The copy dialog's control IDs, named once: its layout, the tests, the benchmark and the
// scripts all read them from here. The names are the controls' field names.
#pragma once

namespace ids::CopyDlg {
enum : int {
  Label1 = 100,
  FileName = 101,
  ProgressBar = 102,
  DoneBtn = 103,
};
}  // namespace ids::CopyDlg
