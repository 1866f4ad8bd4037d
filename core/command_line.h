// Command-line splitting as the run-time library does it, and the uninstall switch.
// Platform-free: no <windows.h> here.
#pragma once

#include <string>

namespace bsm {

// The argument at `index` of `commandLine` (0 is the program's own name). Any character
// from code 1 to the blank separates arguments; a double quote opens a stretch that runs to
// the next double quote, blanks included, and the quotes themselves are dropped. An index
// past the last argument gives an empty text.
std::string ParamStr(const std::string& commandLine, int index);

// True when `firstArgument` is exactly "/u": same characters, same case, nothing around them.
bool IsUninstallSwitch(const std::string& firstArgument);

// The uninstall-mode decision from the first argument: nullopt-like "keep" is expressed by
// returning `current` unchanged when the argument is empty.
bool UninstallModeAfter(bool current, const std::string& firstArgument);

}  // namespace bsm
