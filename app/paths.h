// Rules about paths that the install and the uninstall share. Platform-free: no <windows.h>.
#pragma once

#include <string>

namespace bsm {

// True for a directory that starts at a drive root ("c:\...") or at a network share
// ("\\server\share\..."). Anything else would be taken relative to the current directory.
bool IsRootedDirectory(const std::string& dir);

// The path with a "\" appended unless it ends with one already.
std::string WithTrailingBackslash(const std::string& path);

}  // namespace bsm
