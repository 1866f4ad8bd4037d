#include "core/install_plan.h"

#include "core/paths.h"
#include "core/text.h"

namespace bsm {

std::string TrimmedDestination(const std::string& typed) {
  const std::string::size_type nameStart = typed.find_last_of('\\') + 1;  // 0 when there is none
  if (typed.find_first_not_of('.', nameStart) == std::string::npos && nameStart < typed.size()) {
    return typed;
  }
  std::string trimmed = typed;
  while (trimmed.size() > nameStart && (trimmed.back() == ' ' || trimmed.back() == '.'))
    trimmed.pop_back();
  return trimmed;
}

namespace {

bool HasDevicePrefix(const std::string& path) {
  return path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
         (path[2] == '?' || path[2] == '.') && IsSeparator(path[3]);
}

bool IsRefusedInName(unsigned char c) {
  return c < 32 || c == '"' || c == '<' || c == '>' || c == '|' || c == '*' || c == '?';
}

bool IsDriveLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool HasRefusedCharacter(const std::string& path) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (IsRefusedInName(static_cast<unsigned char>(c))) return true;
    if (c == ':' && !(i == 1 && IsDriveLetter(path[0]))) return true;
  }
  return false;
}

}  // namespace

CheckedDestination CheckDestination(const std::string& typed) {
  if (typed.empty()) return {DestinationFault::Empty, {}};
  if (HasDevicePrefix(typed)) return {DestinationFault::DevicePath, {}};
  if (HasRefusedCharacter(typed)) return {DestinationFault::RefusedCharacter, {}};
  const std::string destination = TrimmedDestination(WithBackslashes(typed));
  if (!IsFullDestination(destination)) return {DestinationFault::NotFullPath, {}};
  return {DestinationFault::None, destination};
}

bool IsFullDestination(const std::string& destination) {
  return IsRootedDirectory(WithTrailingBackslash(destination));
}

std::vector<std::string> DirectoriesToCreate(const std::string& destination) {
  std::vector<std::string> dirs;
  for (std::size_t i = 3; i < destination.size(); ++i) {  // position 4 counted from 1
    if (destination[i] == '\\') dirs.push_back(destination.substr(0, i + 1));
  }
  dirs.push_back(destination);
  return dirs;
}

std::vector<std::string> SubfoldersToCreate(const std::string& installDir, bool minimumSetup) {
  std::vector<std::string> dirs;
  if (!minimumSetup) dirs.push_back(installDir + "Music");
  dirs.push_back(installDir + "Ads");
  dirs.push_back(installDir + "sfx");
  return dirs;
}

int DriveNumber(const std::string& path) {
  unsigned char c = path.empty() ? 0 : static_cast<unsigned char>(path[0]);
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  return static_cast<unsigned char>(c - 96);
}

std::string DriveRoot(int number) {
  if (number < 1 || number > 26) return {};
  return std::string(1, static_cast<char>('A' + number - 1)) + ":\\";
}

std::int64_t RequiredBytes(bool minimumSetup) {
  return minimumSetup ? kMinimumSetupBytes : kFullSetupBytes;
}

bool NeedsLowSpaceWarning(std::int64_t freeBytes, bool minimumSetup) {
  return freeBytes < RequiredBytes(minimumSetup);
}

std::string LowSpaceMessage(bool minimumSetup) {
  return minimumSetup
             ? "You need at least 7MB free to install the Minimum setup option.  Please free some "
               "space and click OK to continue or Cancel to abort."
             : "You need at least 32MB free to install the Maximum setup option.  Please free some "
               "space and click OK to continue or Cancel to abort.";
}

int ProgressPosition(std::size_t index, std::size_t count) {
  if (count == 0) return 0;
  return static_cast<int>((index * 100) / count);
}

void FilesBefore::Listed(const std::string& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names) present_.insert(Lower(folder + name));
}

void FilesBefore::Unknown(const std::string& folder) { unknownFolders_.insert(Lower(folder)); }

bool FilesBefore::MayHaveExisted(const std::string& entry) const {
  const std::string key = Lower(entry);
  return present_.count(key) != 0 || unknownFolders_.count(Lower(FolderOf(entry))) != 0;
}

std::string CopyFailedMessage(const std::string& source, const std::string& target,
                              const std::string& reason) {
  return "Could not copy " + source + " to " + target + ".\n" + reason;
}

std::string FilesNotCopiedMessage(const std::vector<std::string>& targets) {
  return "These files could not be copied:\n" + ListedFiles(targets);
}

}  // namespace bsm
