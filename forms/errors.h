// The errors the form library raises, and the text of the system's error codes.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

namespace forms {

// Its text is what the default error box shows (with a closing ".").
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of a system error code (FormatMessageA), without its closing full stop and line
// break: the boxes that show it add their own.
std::string SystemErrorText(DWORD code);

}  // namespace forms
