// The uninstall action (the menu's first item when started with "/u") and the run it performs.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/module_path.h"
#include "app/paths.h"
#include "app/setup_state.h"
#include "forms/dialogs.h"
#include "forms/registry.h"
#include "forms/scoped.h"
#include "install/file_list.h"
#include "menu/install.h"
#include "menu/install_record_rules.h"
#include "uninstall/uninstall_plan.h"

namespace {

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The long form of a path, as the identity's fallback compares it.
std::string LongPath(const std::string& path) {
  const DWORD size = GetLongPathNameA(path.c_str(), nullptr, 0);
  if (size == 0) return path;
  std::string longPath(size, '\0');
  const DWORD length = GetLongPathNameA(path.c_str(), longPath.data(), size);
  if (length == 0 || length >= size) return path;
  longPath.resize(length);
  return longPath;
}

std::optional<bsm::FileIdentity> IdentityOf(const std::string& path) {
  // No access asked for: the file's information only, which never stands in the way of others.
  forms::ScopedHandle file(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
  return bsm::FileIdentity{info.dwVolumeSerialNumber,
                           (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                           LongPath(path)};
}

bool IsAbsent(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace

void TInstallForm::UninstallAction() {
  const ScopedFileList list;
  DoUninstall();
}

void TInstallForm::DoUninstall() {
  forms::TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKey(bsm::kProductKeyPath, false)) return;
  const std::string dir = bsm::InstallDirFromRecord(reg.ReadString(bsm::kUninstallStringValue));
  BuildFileList();

  // A record that names no rooted directory would make every entry relative to wherever this
  // program runs: such files are not the game's to delete.
  const bool filesFound = bsm::IsRootedDirectory(dir) && IsDirectory(dir);
  std::vector<std::string> notRemoved;
  if (filesFound) {
    // The running program cannot go while it runs; it is expected to stay.
    const std::optional<bsm::FileIdentity> self = IdentityOf(OwnFilePath());
    for (const std::string& entry : FileList->Items()) {
      const std::string path = dir + entry;
      if (self) {
        const std::optional<bsm::FileIdentity> file = IdentityOf(path);
        if (file && bsm::SameFile(*self, *file)) continue;
      }
      if (!DeleteFileA(path.c_str()) && !IsAbsent(GetLastError())) notRemoved.push_back(path);
    }
    // A folder that still holds the player's own files stays, with them.
    for (const std::string& folder : bsm::SubfoldersToRemove(dir)) RemoveDirectoryA(folder.c_str());
  }
  // The absolute path, so that it is taken from the root and not from the open key.
  reg.DeleteKey(bsm::kProductKeyPath);
  reg.CloseKey();
  RemoveStartMenuEntries();
  forms::ShowMessage(bsm::UninstallReport(filesFound, notRemoved));
}
