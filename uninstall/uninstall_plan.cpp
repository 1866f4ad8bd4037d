#include "uninstall/uninstall_plan.h"

#include <algorithm>

namespace bsm {

std::vector<std::string> SubfoldersToRemove(const std::string& installDir) {
  return {installDir + "ads", installDir + "Music", installDir + "sfx"};
}

std::string UninstallReport(bool filesFound, const std::vector<std::string>& notRemoved) {
  std::string text = kUninstallComplete;
  if (!filesFound) {
    text += "\n\nThe game's files were not found and were left in place.";
  } else if (!notRemoved.empty()) {
    text += ", but these files could not be removed:\n";
    const std::size_t listed = std::min(notRemoved.size(), kMostFilesListed);
    for (std::size_t i = 0; i < listed; ++i) text += "\n" + notRemoved[i];
    if (listed < notRemoved.size()) text += "\nand " + std::to_string(notRemoved.size() - listed) + " more";
  }
  return text;
}

}  // namespace bsm
