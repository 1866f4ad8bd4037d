// What the support library's parts share among themselves, and no test needs.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e::internal {

std::string Lower(std::string s);

// A registry key, closed when it goes.
struct Key {
  HKEY h = nullptr;
  ~Key() {
    if (h) RegCloseKey(h);
  }
};

// The entries below `dir` (files, or folders with `wantDirs`), as paths after `prefix`, sorted;
// with `recurse` those of its subfolders too.
void ListInto(const std::string& dir, const std::string& prefix, bool recurse, bool wantDirs,
              std::vector<std::string>& out);

}  // namespace e2e::internal
