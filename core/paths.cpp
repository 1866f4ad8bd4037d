/*
 * Judges and cuts paths by their spelling alone; the disk is not consulted.
 */
#include "core/paths.h"

namespace bsm {

namespace {
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

bool IsRootedDirectory(const std::string& dir) {
  if (dir.size() >= 3 && IsLetter(dir[0]) && dir[1] == ':' && dir[2] == '\\') return true;
  if (dir.size() < 2 || dir[0] != '\\' || dir[1] != '\\') return false;
  // \\server\share\ : a server name, then a share name, each closed by a backslash.
  const auto serverEnd = dir.find('\\', 2);
  if (serverEnd == std::string::npos || serverEnd == 2) return false;
  const auto shareEnd = dir.find('\\', serverEnd + 1);
  // The share name needs at least one character and a closing backslash: "\\srv\share\" passes,
  // "\\srv\share" does not.
  return shareEnd != std::string::npos && shareEnd > serverEnd + 1;
}

std::string WithTrailingBackslash(const std::string& path) {
  if (!path.empty() && path.back() == '\\') return path;
  return path + "\\";
}

std::string WithBackslashes(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string::size_type LastSeparator(const std::string& text) {
  // The test comes before the decrement, so the unsigned index ends at 0 without wrapping into the
  // loop body. For "C:\setup.exe /u" the "/" after the blank is passed over and the result is 2.
  for (std::string::size_type i = text.size(); i-- > 0;) {
    if (text[i] == '\\' || (text[i] == '/' && (i == 0 || text[i - 1] != ' '))) return i;
  }
  return std::string::npos;
}

std::string FolderOf(const std::string& path) {
  // Only "\" counts here, so a path spelled with "/" has to go through WithBackslashes first.
  const std::string::size_type slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace bsm
