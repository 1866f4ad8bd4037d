// The uninstall action (the menu's first item when started with "/u") and the run it performs.
#include <windows.h>

#include <string>
#include <vector>

#include "app/setup_state.h"
#include "install/file_list.h"
#include "install/start_menu.h"
#include "install/start_menu_paths.h"
#include "menu/install.h"
#include "menu/install_record_rules.h"
#include "uninstall/uninstall_plan.h"

namespace {

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string FullPath(const std::string& path) {
  char buffer[MAX_PATH * 4];
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof(buffer), buffer, nullptr);
  return length > 0 && length < sizeof(buffer) ? std::string(buffer, length) : path;
}

// The program's own file, which cannot go while it runs.
bool IsRunningProgram(const std::string& path) {
  char self[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameA(nullptr, self, sizeof(self));
  if (length == 0 || length >= sizeof(self)) return false;
  return lstrcmpiA(FullPath(path).c_str(), FullPath(self).c_str()) == 0;
}

bool IsAbsent(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace

void TInstallForm::UninstallAction() {
  FileList = std::make_unique<forms::TStringList>();
  struct FreeList {
    ~FreeList() { FileList.reset(); }
  } freeList;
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
    for (const std::string& entry : FileList->Items()) {
      const std::string path = dir + entry;
      if (IsRunningProgram(path)) continue;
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

void TInstallForm::RemoveStartMenuEntries() {
  const std::string group = bsm::StartMenuGroup(ProgramsFolder(), IsDemo);
  // An entry the player already deleted is just as gone.
  for (const std::string& file : bsm::GroupEntryFiles(group, IsDemo)) DeleteFileA(file.c_str());
  // The group stays when the player put something else in it.
  RemoveDirectoryA(group.c_str());
}
