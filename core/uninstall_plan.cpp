/*
 * Holds the uninstall's folder list, its test for two names of one file, and its message texts.
 */
#include "core/uninstall_plan.h"

namespace bsm {

std::vector<std::string> SubfoldersToRemove(const std::string& installDir) {
  return {installDir + "ads", installDir + "Music", installDir + "sfx"};
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  // An index is unique only within its volume, so both must match. If either index is zero, the
  // paths decide.
  if (a.index != 0 && b.index != 0) return a.volume == b.volume && a.index == b.index;
  // Two identities without a path must not count as equal merely because both are empty.
  return !a.path.empty() && Lower(a.path) == Lower(b.path);
}

std::string RefusedRecordMessage(const std::string& installDir) {
  return "The installation record names the folder " + installDir +
         ", which Brassmoor cannot have been installed in. Nothing was removed.";
}

std::string FolderIsLinkReport(const std::string& installDir) {
  std::string folder = installDir;
  // A drive root such as "D:\" has three characters and keeps its backslash, since "D:" alone
  // means the drive's current directory.
  if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  return "Nothing was uninstalled: the folder " + folder +
         " is not an ordinary folder but a link to another place, and setup removes nothing "
         "through links. The game stays listed, and its Start-menu group stays, so that it can "
         "be uninstalled once the folder is back.";
}

std::string UninstallReport(bool filesFound, const std::vector<std::string>& notRemoved) {
  std::string text = kUninstallComplete;
  // Missing files take precedence: notRemoved is then not reported.
  if (!filesFound) {
    text += "\n\nThe game's files were not found and were left in place.";
  } else if (!notRemoved.empty()) {
    text += ", but these files could not be removed:\n" + ListedFiles(notRemoved);
  }
  return text;
}

}  // namespace bsm
