// The uninstall action (the menu's first item when started with "/u") and the run it performs.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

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

// The path of this program's own file, whole however long it is.
std::string OwnFilePath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

// A file as the file system knows it: its volume and its index there. The same file has the
// same identity under every name it can be reached by (long or short, any letter case).
struct FileIdentity {
  DWORD volume = 0, indexHigh = 0, indexLow = 0;
  bool operator==(const FileIdentity& o) const {
    return volume == o.volume && indexHigh == o.indexHigh && indexLow == o.indexLow;
  }
};

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  // No access asked for: the file's information only, which never stands in the way of others.
  forms::ScopedHandle file(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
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
    const std::optional<FileIdentity> self = IdentityOf(OwnFilePath());
    for (const std::string& entry : FileList->Items()) {
      const std::string path = dir + entry;
      if (self && IdentityOf(path) == self) continue;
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
