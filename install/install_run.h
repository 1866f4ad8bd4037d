// The install run: the game's files from the CD into the install directory, the Start-menu
// group and the record, shown in the copy dialog.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

class TCopyDlg;

namespace install {

// What the run is given besides the folder it installs into.
struct InstallSettings {
  bool isDemo = false;
  bool minimumSetup = false;
  // Where the game's files are read from, with its trailing "\".
  std::string cdFolder;
  // The window the Start-menu group is shown over.
  HWND owner = nullptr;
};

// The destination dialog's text as the folder to install into; none when the system would
// misread it, after the player has been told why.
std::optional<std::string> AcceptedDestination(const std::string& text);

// False when the destination is a folder there already that others may change while this
// program runs elevated, and the player, told so, chose to pick another folder.
bool DestinationRightsAccepted(const std::string& destination);

// The player left the destination dialog without OK: asked, and back at the menu whatever the
// answer.
void ConfirmAbort();

// Runs the install in `dialog`. `installDir` gets its trailing "\" here, as the group and the
// record name it. Ends the program when the player leaves at the low-space warning.
void DoInstall(TCopyDlg& dialog, std::string& installDir, const InstallSettings& settings);

}  // namespace install
