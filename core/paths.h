// Rules about paths that the install and the uninstall share. Platform-free: no <windows.h>.
#pragma once

#include <string>

namespace bsm {

// True for a directory that starts at a drive root ("c:\...") or at a network share
// ("\\server\share\..."). Anything else would be taken relative to the current directory.
bool IsRootedDirectory(const std::string& dir);

// The path with a "\" appended unless it ends with one already.
std::string WithTrailingBackslash(const std::string& path);

// The path with every "/" turned into "\". The system takes both as separators; the program
// keeps one spelling, so that what it makes, records and later compares is written alike.
std::string WithBackslashes(std::string path);

// True for "\" and "/", the two separators the system accepts.
bool IsSeparator(char c);

// The position of the last separator in a path that may be followed by arguments, or npos: a
// "\", or a "/" that does not come right after a blank. A "/" after a blank starts a switch
// such as "/u"; it cannot close a name, since no name ends with a blank.
std::string::size_type LastSeparator(const std::string& text);

// The folder part of a path, up to and including its last "\" ("ads\" for "ads\BILL1.PCX",
// "D:\" for "D:\setup.exe"); "" when it has none.
std::string FolderOf(const std::string& path);

}  // namespace bsm
