/*
 * Gets the running program's path by retrying with a larger buffer, and cuts the folder from it.
 */
#include "forms/module_path.h"

#include <windows.h>

#include "core/paths.h"

std::string OwnFilePath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return path.substr(0, length);
    // A length equal to the buffer's size means truncation, so 260 becomes 520.
    path.resize(path.size() * 2);
  }
}

std::string OwnFolder() { return bsm::FolderOf(OwnFilePath()); }
