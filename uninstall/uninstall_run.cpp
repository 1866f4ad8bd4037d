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

#include "core/install_plan.h"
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
#include "install/install_record.h"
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

// The names this machine answers to on the network, for telling a share on it.
std::vector<std::string> LocalNames() {
  std::vector<std::string> names;
  for (COMPUTER_NAME_FORMAT format :
       {ComputerNameNetBIOS, ComputerNameDnsHostname, ComputerNameDnsFullyQualified}) {
    char name[MAX_COMPUTERNAME_LENGTH + 256] = "";
    DWORD size = sizeof name;
    if (GetComputerNameExA(format, name, &size) && size > 0) names.emplace_back(name, size);
  }
  return names;
}

// True when the system takes `dir` for the very folder it spells: nothing in it is dropped,
// folded or stepped over on the way.
bool ResolvesToItself(const std::string& dir) {
  const DWORD size = GetFullPathNameA(dir.c_str(), 0, nullptr, nullptr);
  if (size == 0) return false;
  std::string full(size, '\0');
  const DWORD length = GetFullPathNameA(dir.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return false;
  full.resize(length);
  return bsm::Lower(full) == bsm::Lower(dir);
}

// Whether this account may remove the record in `root` and the game's files that are there: the
// record opens with the rights to change and delete it (asked together, as the system grants
// them: not every system checks DELETE alone when a key is opened), and no file refuses the
// leave to delete it. Asked before anything changes, so that an account without the rights (a
// standard user's, over an administrator's install) leaves the installation whole. A file that is
// in use or read-only is no question of rights: the run goes on and names it.
bool MayRemove(HKEY root, const std::string& dir, bool filesFound,
               const std::vector<std::string>& fileList) {
  forms::TRegistry reg;
  reg.SetRootKey(root);
  reg.SetAccess(DELETE | KEY_SET_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE);
  if (!reg.OpenKey(bsm::kProductKeyPath, false)) return false;
  if (!filesFound) return true;
  for (const std::string& entry : fileList) {
    forms::ScopedHandle file =
        install::OpenItself(dir + entry, DELETE | FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (!file && GetLastError() == ERROR_ACCESS_DENIED) return false;
  }
  return true;
}

}  // namespace

void DoUninstall(bool isDemo, bool minimumSetup) {
  // The machine's list first, then the user's; read only, which every account may.
  install::RecordProbe record;
  if (!record.Found()) return;
  const HKEY root = record.Root();
  const std::string dir = bsm::InstallDirFromRecord(record.UninstallString());
  // A record that names a folder no install can have made (a drive's root, a step up, a
  // device, a share on this machine) is refused whole, and kept for the player to see to: this
  // program may run with administrator rights and deletes by the names the record gives.
  if (bsm::IsRootedDirectory(dir) &&
      (bsm::CheckRecordedDirectory(dir, LocalNames()) != bsm::DestinationFault::None ||
       !ResolvesToItself(dir))) {
    forms::MessageDlg(bsm::RefusedRecordMessage(dir), forms::MsgDlgType::Error, forms::mbOK, 0);
    return;
  }
  const std::vector<std::string> fileList = bsm::Manifest(isDemo, minimumSetup);

  // A record that names no rooted directory would make every entry relative to wherever this
  // program runs: such files are not the game's to delete.
  const bool filesFound = bsm::IsRootedDirectory(dir) && IsDirectory(dir);
  if (!MayRemove(root, dir, filesFound, fileList)) {
    forms::ShowMessage(bsm::kUninstallNotAllowed);
    return;
  }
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
      forms::ShowMessage(bsm::FolderIsLinkReport(dir));
      return;
    }
  }
  // Where it was found. The absolute path, so that it is taken from the root key.
  forms::TRegistry reg;
  reg.SetRootKey(root);
  reg.DeleteKey(bsm::kProductKeyPath);
  install::RemoveStartMenuEntries(isDemo);
  forms::ShowMessage(bsm::UninstallReport(filesFound, notRemoved));
}

}  // namespace uninstall
