// The uninstall action (the menu's first item when started with "/u") and the run it performs.
//
// The run deletes with administrator rights in a folder that players can often write to, so it
// deletes only what it has checked, through the handle it checked: the install directory and
// each subfolder must be real folders, not junctions or symbolic links to somewhere else, and
// stay open without leave to delete or rename them until the run is done, so that nobody can
// put a link in their place meanwhile; a file that is itself a link is left alone.
#include "uninstall/uninstall_run.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/install_record_rules.h"
#include "core/manifest.h"
#include "core/paths.h"
#include "core/text.h"
#include "core/uninstall_plan.h"
#include "forms/dialogs.h"
#include "forms/module_path.h"
#include "forms/registry.h"
#include "forms/scoped.h"
#include "install/held_files.h"
#include "install/start_menu.h"

namespace uninstall {

namespace {

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// This program's own file. No access asked for: its information only, which never stands in
// the way of others.
std::optional<bsm::FileIdentity> OwnIdentity() {
  const std::string self = OwnFilePath();
  forms::ScopedHandle file(CreateFileA(self.c_str(), 0,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
  return install::IdentityOf(info, self);
}

}  // namespace

void DoUninstall(bool isDemo, bool minimumSetup) {
  forms::TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKey(bsm::kProductKeyPath, false)) return;
  const std::string dir = bsm::InstallDirFromRecord(reg.ReadString(bsm::kUninstallStringValue));
  const std::vector<std::string> fileList = bsm::Manifest(isDemo, minimumSetup);

  // A record that names no rooted directory would make every entry relative to wherever this
  // program runs: such files are not the game's to delete.
  const bool filesFound = bsm::IsRootedDirectory(dir) && IsDirectory(dir);
  std::vector<std::string> notRemoved;
  if (filesFound) {
    const std::optional<bsm::FileIdentity> self = OwnIdentity();
    const install::HeldFolder installDir(dir, /*removable=*/false);
    // The subfolders, by their paths with a trailing "\" in lower case, as entries name them.
    std::map<std::string, install::HeldFolder> subfolders;
    if (installDir.Real()) {
      for (const std::string& folder : bsm::SubfoldersToRemove(dir)) {
        subfolders.try_emplace(bsm::Lower(folder + "\\"), folder, /*removable=*/true);
      }
    }
    for (const std::string& entry : fileList) {
      const std::string path = dir + entry;
      const std::string folder = bsm::FolderOf(entry);
      bool inRealFolder = installDir.Real();
      if (inRealFolder && !folder.empty()) {
        const auto held = subfolders.find(bsm::Lower(dir + folder));
        inRealFolder = held != subfolders.end() && held->second.Real();
      }
      // In a folder that is a link, or that could not be checked, nothing is deleted; what
      // can be seen there is named as left behind.
      if (!inRealFolder) {
        if (Exists(path)) notRemoved.push_back(path);
        continue;
      }
      if (install::RemoveFileItself(path, self) == install::Removal::Left) {
        notRemoved.push_back(path);
      }
    }
    for (const auto& [path, folder] : subfolders) folder.RemoveIfEmpty();
    if (!installDir.Real()) {
      // Nothing was removed, so the game is still installed as far as anyone can tell: the
      // record and the group stay, and the player can uninstall once the folder is right.
      reg.CloseKey();
      forms::ShowMessage(bsm::FolderIsLinkReport(dir));
      return;
    }
  }
  // The absolute path, so that it is taken from the root and not from the open key.
  reg.DeleteKey(bsm::kProductKeyPath);
  reg.CloseKey();
  install::RemoveStartMenuEntries(isDemo);
  forms::ShowMessage(bsm::UninstallReport(filesFound, notRemoved));
}

}  // namespace uninstall
