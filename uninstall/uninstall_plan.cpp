#include "uninstall/uninstall_plan.h"

#include <algorithm>
#include <cctype>

namespace bsm {

std::vector<std::string> SubfoldersToRemove(const std::string& installDir) {
  return {installDir + "ads", installDir + "Music", installDir + "sfx"};
}

bool IsRootedDirectory(const std::string& dir) {
  if (dir.size() >= 3 && std::isalpha(static_cast<unsigned char>(dir[0])) && dir[1] == ':' &&
      dir[2] == '\\') {
    return true;
  }
  if (dir.size() < 2 || dir[0] != '\\' || dir[1] != '\\') return false;
  // \\server\share\ : a server name, then a share name, each closed by a backslash.
  const auto serverEnd = dir.find('\\', 2);
  if (serverEnd == std::string::npos || serverEnd == 2) return false;
  const auto shareEnd = dir.find('\\', serverEnd + 1);
  return shareEnd != std::string::npos && shareEnd > serverEnd + 1;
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
