/*
 * Fetches the system's message for an error code, or falls back to the number.
 */
#include "forms/errors.h"

namespace forms {

namespace {
constexpr char kUnknownSystemError[] = "System error ";
}

std::string SystemErrorText(DWORD code) {
  char* buffer = nullptr;
  // Inserts such as %1 stay unexpanded, because no arguments are passed for them.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  if (length == 0 || !buffer) return kUnknownSystemError + std::to_string(code);
  std::string text(buffer, length);
  LocalFree(buffer);
  // "Access is denied.\r\n" loses its last three characters here.
  while (!text.empty() &&
         (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

}  // namespace forms
