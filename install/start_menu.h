// The game's program group in the player's Start menu: made by the install run, taken away by
// the uninstall run.
#pragma once

#include <windows.h>

#include <string>

namespace install {

// Makes the group with its shell links and internet shortcut for the game in `installDir`
// (with its trailing "\"), then shows the group over `owner`.
void CreateStartMenuEntries(HWND owner, const std::string& installDir, bool isDemo);

// Deletes the group's entries, and the group itself unless it holds anything else.
void RemoveStartMenuEntries(bool isDemo);

}  // namespace install
