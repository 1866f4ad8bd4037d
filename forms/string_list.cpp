// The string list's file output, and the text of system errors.
#include <algorithm>
#include <string>

#include "forms/forms.h"

namespace forms {

namespace {

constexpr char kCannotCreateFile[] = "Cannot create file ";
constexpr char kCannotWriteFile[] = "Cannot write file ";
constexpr char kUnknownSystemError[] = "System error ";

}  // namespace

void TStringList::SaveToFile(const std::string& path) const {
  std::string content;
  for (const std::string& line : items_) {
    content += line;
    content += "\r\n";
  }
  ScopedHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw EFCreateError(kCannotCreateFile + path);
  size_t done = 0;
  while (done < content.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 20));
    if (!WriteFile(file.get(), content.data() + done, chunk, &written, nullptr) || written == 0) {
      throw Exception(kCannotWriteFile + path + ": " + SystemErrorText(GetLastError()));
    }
    done += written;
  }
}

std::string SystemErrorText(DWORD code) {
  char* buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  if (length == 0 || !buffer) return kUnknownSystemError + std::to_string(code);
  std::string text(buffer, length);
  LocalFree(buffer);
  // The system's texts end with a full stop and a line break; the error box adds its own stop.
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' ||
                           text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

}  // namespace forms
