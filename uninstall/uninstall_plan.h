// The decisions of the uninstall run that need no system call. Platform-free.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bsm {

inline constexpr char kUninstallComplete[] = "Uninstall complete";

// The subfolders the uninstall removes when they are empty, in this order.
std::vector<std::string> SubfoldersToRemove(const std::string& installDir);

// How many of the files that stayed the closing message names; the rest are counted, so that
// the box still fits the screen with its OK button when nothing at all could go.
inline constexpr std::size_t kMostFilesListed = 20;

// The closing message: "Uninstall complete" when everything went, otherwise what stayed.
std::string UninstallReport(bool filesFound, const std::vector<std::string>& notRemoved);

}  // namespace bsm
