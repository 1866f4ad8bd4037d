/*
 * Writes the install directory into the record's texts and reads it back. UninstallCommandFor and
 * InstallDirFromRecord are a pair: "C:\Games\" is stored as a quoted command and comes back the
 * same. PlayTargetFromRecord builds on that reading.
 */
#include "core/install_record_rules.h"

#include "core/paths.h"

namespace bsm {

std::string UninstallCommandFor(const std::string& installDir) {
  return "\"" + installDir + kSetupExe + "\" /u";
}

std::string DisplayIconFor(const std::string& installDir) { return installDir + kSetupExe + ",0"; }

std::string InstallLocationFor(const std::string& installDir) {
  std::string location = installDir;
  const bool driveRoot = location.size() == 3 && location[1] == ':';
  if (!driveRoot && !location.empty() && (location.back() == '\\' || location.back() == '/')) {
    location.pop_back();
  }
  return location;
}

std::uint32_t KilobytesFor(std::uint64_t bytes) {
  // Adding the remainder's part separately avoids the overflow that adding 1023 first could cause;
  // 1025 bytes give 2.
  const std::uint64_t kb = bytes / 1024 + (bytes % 1024 != 0);
  return kb > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(kb);
}

std::string InstallDirFromRecord(const std::string& value) {
  if (!value.empty() && value[0] == '"') {
    const auto close = value.find('"', 1);
    // Without a closing quote, the rest of the value is taken as the path.
    const std::string path =
        value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    const auto slash = LastSeparator(path);
    return slash == std::string::npos ? std::string() : WithBackslashes(path.substr(0, slash + 1));
  }
  const std::string::size_type cut = sizeof(kUnquotedCommandTail) - 1;
  // This also keeps `dir` from being empty, when size() - 1 would wrap to npos and equal a failed
  // search.
  if (value.size() <= cut) return {};
  // What stands before the program's name must end with a separator: "C:\Games\B" names
  // no directory, where cutting by count alone would delete "C:\Games\Bcore.kvd".
  const std::string dir = value.substr(0, value.size() - cut);
  return LastSeparator(dir) == dir.size() - 1 ? WithBackslashes(dir) : std::string();
}

std::optional<std::string> PlayTargetFromRecord(const std::string& uninstallString) {
  const std::string dir = InstallDirFromRecord(uninstallString);
  if (dir.empty()) return std::nullopt;
  return dir + kGameExe;
}

}  // namespace bsm
