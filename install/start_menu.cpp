// The game's program group in the player's Start menu.
#include "install/start_menu.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "app/setup_state.h"
#include "install/shell_link.h"
#include "install/start_menu_paths.h"
#include "menu/install.h"

std::string ProgramsFolder() {
  forms::TRegistry reg;
  // A missing key reads as an empty value below.
  reg.OpenKey(bsm::kShellFoldersKey, false);
  std::string programs = reg.ReadString(bsm::kProgramsValue);
  reg.CloseKey();
  if (programs.empty()) {
    char path[MAX_PATH] = "";
    if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, path))) {
      programs = path;
    }
  }
  return programs;
}

void TInstallForm::CreateStartMenuEntries() {
  forms::TStringList internetShortcut;
  const std::string group = bsm::StartMenuGroup(ProgramsFolder(), IsDemo);
  // The group may be there from an earlier install; it is simply used again.
  CreateDirectoryA(group.c_str(), nullptr);

  const auto links = bsm::GroupShellLinks(group, InstallDir, IsDemo);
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
  ShellExecuteA(Handle(), "open", group.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH | SHCNF_IDLIST, nullptr, nullptr);
}
