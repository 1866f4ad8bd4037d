// The installation record: one key in the system's list of uninstallable programs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "forms/registry.h"

namespace install {

// Writes the record of the game installed in `installDir`, whose run copied `copiedBytes`.
void WriteUninstallInfo(const std::string& installDir, std::uint64_t copiedBytes);

// The record as the menu finds it: the key is opened on construction and held while the probe
// lives.
class RecordProbe {
 public:
  RecordProbe();
  bool Found() const { return found_; }
  // The installed game, read from the record's uninstall command.
  std::optional<std::string> PlayTarget();

 private:
  forms::TRegistry reg_;
  bool found_ = false;
};

}  // namespace install
