// The installation record: one key in the system's list of uninstallable programs. An install
// by an account that may write the machine's list records itself there; any other records
// itself in the same place in the user's own list (the system shows both). Readers look in the
// machine's first.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "forms/registry.h"

namespace install {

// The lists the record may be in, the machine's first.
inline const HKEY kRecordRoots[] = {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER};

// Writes the record of the game installed in `installDir`, whose run copied `copiedBytes`: in
// the machine's list, or where the system refuses that, in the user's.
void WriteUninstallInfo(const std::string& installDir, std::uint64_t copiedBytes);

// The record as the menu finds it: the key is opened for reading on construction and held while
// the probe lives.
class RecordProbe {
 public:
  RecordProbe();
  bool Found() const { return found_; }
  // The list it was found in.
  HKEY Root() const { return reg_.RootKey(); }
  // The installed game, read from the record's uninstall command.
  std::optional<std::string> PlayTarget();
  // The record's uninstall command.
  std::string UninstallString();

 private:
  forms::TRegistry reg_;
  bool found_ = false;
};

}  // namespace install
