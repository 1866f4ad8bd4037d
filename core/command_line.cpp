#include "core/command_line.h"

namespace bsm {
namespace {

bool IsSeparator(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 1 && u <= ' ';
}

// Reads one argument starting at `pos`; returns the position after it.
std::string::size_type NextArgument(const std::string& s, std::string::size_type pos,
                                    std::string* out) {
  while (pos < s.size() && IsSeparator(s[pos])) ++pos;
  out->clear();
  while (pos < s.size() && !IsSeparator(s[pos])) {
    if (s[pos] == '"') {
      ++pos;
      while (pos < s.size() && s[pos] != '"') out->push_back(s[pos++]);
      if (pos < s.size()) ++pos;  // the closing quote
    } else {
      out->push_back(s[pos++]);
    }
  }
  return pos;
}

}  // namespace

std::string ParamStr(const std::string& commandLine, int index) {
  if (index < 0) return {};
  // A NUL ends the text, as it ends the system's command-line string.
  const std::string s = commandLine.substr(0, commandLine.find('\0'));
  std::string arg;
  std::string::size_type pos = 0;
  for (int i = 0; i <= index; ++i) {
    while (pos < s.size() && IsSeparator(s[pos])) ++pos;
    if (pos >= s.size()) return {};
    pos = NextArgument(s, pos, &arg);
  }
  return arg;
}

bool IsUninstallSwitch(const std::string& firstArgument) { return firstArgument == "/u"; }

bool UninstallModeAfter(bool current, const std::string& firstArgument) {
  if (firstArgument.empty()) return current;
  return IsUninstallSwitch(firstArgument);
}

}  // namespace bsm
