/*
 * Joins strings into the subfolder paths and the closing message of an uninstall.
 */
#include "uninstall/uninstall_plan.h"

namespace bsm {

// `installDir` must already end in a backslash, since the names are appended directly.
std::vector<std::string> SubfoldersToRemove(const std::string& installDir) {
  return {installDir + "ads", installDir + "Music", installDir + "sfx"};
}

// When `filesFound` is false, `notRemoved` is ignored.
std::string UninstallReport(bool filesFound, const std::vector<std::string>& notRemoved) {
  std::string text = kUninstallComplete;
  if (!filesFound) {
    text += "\n\nThe game's files were not found and were left in place.";
  } else if (!notRemoved.empty()) {
    text += ", but these files could not be removed:\n" + ListedFiles(notRemoved);
  }
  return text;
}

}  // namespace bsm
