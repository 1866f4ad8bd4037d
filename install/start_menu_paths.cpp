/*
 * Works out the Start-menu group's paths, shortcut properties and internet shortcut text as plain
 * strings, touching no disk. The group path from StartMenuGroup is what the other functions build
 * on, so making and removing the group must start from the same folder and isDemo.
 */
#include "install/start_menu_paths.h"

namespace bsm {
namespace {

const char* GameName(bool isDemo) { return isDemo ? "Brassmoor Demo" : "Brassmoor"; }

}  // namespace

std::string StartMenuGroup(const std::string& programsFolder, bool isDemo) {
  return programsFolder + "\\" + GameName(isDemo);
}

std::vector<ShellLinkSpec> GroupShellLinks(const std::string& group, const std::string& installDir,
                                           bool isDemo) {
  const std::string game = GameName(isDemo);
  // installDir must already end in "\": "C:\Bsm\" gives "C:\Bsm\bsmw.exe", but "C:\Bsm" would give
  // "C:\Bsmbsmw.exe".
  return {
      {group + "\\" + game + ".lnk", installDir + "bsmw.exe", "", installDir, game},
      {group + "\\Uninstall.lnk", installDir + "setup.exe", "/u", installDir, "Uninstall"},
      {group + "\\readme.lnk", "notepad.exe", "readme.txt", installDir, "Readme"},
      {group + "\\Walk Through.lnk", "notepad.exe", "walk.txt", installDir, "Walk Through"},
  };
}

std::string InternetShortcutPath(const std::string& group) {
  return group + "\\" + kInternetShortcutName;
}

std::vector<std::string> InternetShortcutLines(const std::string& url) {
  return {"[InternetShortCut]", "URL=" + url};
}

// Keep these names in step with GroupShellLinks: a shortcut missing here would outlive removal and
// keep its folder from being deleted.
std::vector<std::string> GroupEntryFiles(const std::string& group, bool isDemo) {
  return {group + "\\" + GameName(isDemo) + ".lnk", group + "\\Uninstall.lnk",
          InternetShortcutPath(group), group + "\\readme.lnk", group + "\\Walk Through.lnk"};
}

}  // namespace bsm
