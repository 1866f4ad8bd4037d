// The decisions of the uninstall run that need no system call. Platform-free.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/text.h"

namespace bsm {

inline constexpr char kUninstallComplete[] = "Uninstall complete";

// The subfolders the uninstall removes when they are empty, in this order.
std::vector<std::string> SubfoldersToRemove(const std::string& installDir);

// The closing message: "Uninstall complete" when everything went, otherwise what stayed.
std::string UninstallReport(bool filesFound, const std::vector<std::string>& notRemoved);

}  // namespace bsm
