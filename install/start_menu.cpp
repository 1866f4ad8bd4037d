// The game's program group in the player's Start menu: made by the install run, taken away by
// the uninstall run.
#include "install/start_menu.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "forms/registry.h"
#include "forms/shell_calls.h"
#include "forms/string_list.h"
#include "install/shell_link.h"
#include "core/start_menu_paths.h"

namespace install {

namespace {

// The "Programs" value of the user's Shell Folders key; when that key or value is missing or
// empty, the folder the shell itself reports, so that the group never lands at the root of
// whatever drive the program was started from.
std::string ProgramsFolder() {
  forms::TRegistry reg;
  // A missing key reads as an empty value below.
  reg.OpenKeyReadOnly(bsm::kShellFoldersKey);
  std::string programs = reg.ReadString(bsm::kProgramsValue);
  reg.CloseKey();
  if (programs.empty()) programs = forms::shell::KnownFolder(FOLDERID_Programs);
  return programs;
}

// The system folder, where the editor the documents open in lies.
std::string SystemFolder() {
  char folder[MAX_PATH] = "";
  const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(folder, length) : std::string();
}

}  // namespace

void CreateStartMenuEntries(HWND owner, const std::string& installDir, bool isDemo) {
  forms::TStringList internetShortcut;
  const std::string group = bsm::StartMenuGroup(ProgramsFolder(), isDemo);
  // The group may be there from an earlier install; it is simply used again.
  CreateDirectoryA(group.c_str(), nullptr);

  const auto links = bsm::GroupShellLinks(group, installDir, isDemo, SystemFolder());
  auto makeLink = [](const bsm::ShellLinkSpec& l) {
    CreateShellLink(l.target, l.linkFile, l.description, l.arguments, l.workingDir);
  };
  makeLink(links[0]);  // the game
  for (const std::string& line : bsm::InternetShortcutLines(bsm::kMakerWebSite)) {
    internetShortcut.Add(line);
  }
  internetShortcut.SaveToFile(bsm::InternetShortcutPath(group));
  for (size_t i = 1; i < links.size(); ++i) makeLink(links[i]);  // uninstall, readme, walk-through

  // Show the player the new group; if the shell cannot, the group is there all the same.
  forms::shell::Execute(owner, "open", group.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  forms::shell::ChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH | SHCNF_IDLIST, nullptr, nullptr);
}

void RemoveStartMenuEntries(bool isDemo) {
  const std::string group = bsm::StartMenuGroup(ProgramsFolder(), isDemo);
  // An entry the player already deleted is just as gone.
  for (const std::string& file : bsm::GroupEntryFiles(group, isDemo)) DeleteFileA(file.c_str());
  // The group stays when the player put something else in it.
  RemoveDirectoryA(group.c_str());
}

}  // namespace install
