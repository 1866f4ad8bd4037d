/*
 * Builds the whole text in memory, then writes it out in chunks until every byte is taken.
 */
#include "forms/string_list.h"

#include <algorithm>

#include "forms/scoped.h"

namespace forms {

namespace {
constexpr char kCannotCreateFile[] = "Cannot create file ";
constexpr char kCannotWriteFile[] = "Cannot write file ";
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
    // At most 1 MiB a call, so the size fits a DWORD: 2.5 MiB goes as 1, 1 and 0.5.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 20));
    // Zero bytes written counts as failure too, or `done` would stand still and the loop never
    // end.
    if (!WriteFile(file.get(), content.data() + done, chunk, &written, nullptr) || written == 0) {
      throw Exception(kCannotWriteFile + path + ": " + SystemErrorText(GetLastError()));
    }
    done += written;
  }
}

}  // namespace forms
