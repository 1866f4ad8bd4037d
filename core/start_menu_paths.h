// The Start-menu group, its entries and the internet shortcut's text. Platform-free.
#pragma once

#include <string>
#include <vector>

namespace bsm {

// Under HKEY_CURRENT_USER; the leading "\" makes it a path from the root key.
inline constexpr char kShellFoldersKey[] =
    "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr char kProgramsValue[] = "Programs";
inline constexpr char kInternetShortcutName[] = "Quillfield Systems.URL";
// The maker's web site, which the internet shortcut in the group opens.
inline constexpr char kMakerWebSite[] = "http://www.quillfield-systems.com/";

// The group folder: the Programs folder followed by "\Brassmoor Demo" or "\Brassmoor".
std::string StartMenuGroup(const std::string& programsFolder, bool isDemo);

struct ShellLinkSpec {
  std::string linkFile;  // full path of the .lnk file
  std::string target;
  std::string arguments;  // empty: none
  std::string workingDir;
  std::string description;
};

// The four shell links of the group for an install directory (ending with "\"), in the order
// they are made: game, uninstall, readme, walk-through. The documents open in the editor in
// `systemFolder` ("C:\Windows\system32"), named by its full path: a bare name would be looked for
// along the search path, the working directory (the install directory) first.
std::vector<ShellLinkSpec> GroupShellLinks(const std::string& group, const std::string& installDir,
                                           bool isDemo, const std::string& systemFolder);

// The editor in the system folder: "C:\Windows\system32\notepad.exe".
std::string EditorPath(const std::string& systemFolder);

// The internet shortcut file in the group, and its bytes: two lines, each ended by CR LF.
std::string InternetShortcutPath(const std::string& group);
std::vector<std::string> InternetShortcutLines(const std::string& url);

// The five files of the group in the order the uninstall deletes them: game link,
// "Uninstall.lnk", the internet shortcut, "readme.lnk", "Walk Through.lnk".
std::vector<std::string> GroupEntryFiles(const std::string& group, bool isDemo);

}  // namespace bsm
