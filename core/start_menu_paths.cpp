/*
 * Builds the names and contents of the Start-menu entries as plain strings; nothing is created or
 * deleted here. The making and the deleting side both take their link names from GroupShellLinks,
 * so the two lists cannot drift apart.
 */
#include "core/start_menu_paths.h"

#include "core/manifest.h"

namespace bsm {
namespace {

const char* GameName(bool isDemo) { return isDemo ? "Brassmoor Demo" : "Brassmoor"; }
constexpr char kNotepad[] = "notepad.exe";

}  // namespace

std::string StartMenuGroup(const std::string& programsFolder, bool isDemo) {
  // The separator is added unconditionally, so programsFolder is expected without a trailing
  // backslash.
  return programsFolder + "\\" + GameName(isDemo);
}

std::string EditorPath(const std::string& systemFolder) {
  if (!systemFolder.empty() && systemFolder.back() == '\\') return systemFolder + kNotepad;
  return systemFolder + "\\" + kNotepad;
}

std::vector<ShellLinkSpec> GroupShellLinks(const std::string& group, const std::string& installDir,
                                           bool isDemo, const std::string& systemFolder) {
  const std::string game = GameName(isDemo);
  const std::string editor = EditorPath(systemFolder);
  return {
      {group + "\\" + game + ".lnk", installDir + kGameExe, "", installDir, game},
      {group + "\\Uninstall.lnk", installDir + kSetupExe, "/u", installDir, "Uninstall"},
      {group + "\\readme.lnk", editor, kReadmeFile, installDir, "Readme"},
      {group + "\\Walk Through.lnk", editor, kWalkThroughFile, installDir, "Walk Through"},
  };
}

std::string InternetShortcutPath(const std::string& group) {
  return group + "\\" + kInternetShortcutName;
}

std::vector<std::string> InternetShortcutLines(const std::string& url) {
  // The lines carry no line ends; whoever writes the file has to add them.
  return {"[InternetShortCut]", "URL=" + url};
}

std::vector<std::string> GroupEntryFiles(const std::string& group, bool isDemo) {
  // Only linkFile is read from these specs, so the install and system folders can stay empty. The
  // indexes rely on the order in GroupShellLinks: reordering its list changes the deletion order
  // here.
  const std::vector<ShellLinkSpec> links = GroupShellLinks(group, "", isDemo, "");
  return {links[0].linkFile, links[1].linkFile, InternetShortcutPath(group), links[2].linkFile,
          links[3].linkFile};
}

}  // namespace bsm
