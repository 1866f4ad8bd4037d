/*
 * Builds the quoted uninstall command and parses a recorded one back into the install directory,
 * from which the game's path follows.
 */
#include "menu/install_record_rules.h"

namespace bsm {

// No separator is inserted after `installDir`.
std::string UninstallCommandFor(const std::string& installDir) {
  return "\"" + installDir + kSetupExe + "\" /u";
}

std::string InstallDirFromRecord(const std::string& value) {
  if (!value.empty() && value[0] == '"') {
    const auto close = value.find('"', 1);
    const std::string path = value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    const auto slash = path.rfind('\\');
    // Keeps the trailing backslash: `"C:\Bsm\setup.exe" /u` gives `C:\Bsm\`.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  }
  // Unquoted values lose a fixed-length tail, counted without its terminating NUL.
  const std::string::size_type cut = sizeof(kUnquotedCommandTail) - 1;
  return value.size() <= cut ? std::string() : value.substr(0, value.size() - cut);
}

std::string PlayTargetFromRecord(const std::string& uninstallString) {
  return InstallDirFromRecord(uninstallString) + kGameExe;
}

}  // namespace bsm
