// The uninstall run: the game's files, the record and the Start-menu group taken away.
#pragma once

namespace uninstall {

// Removes the installation the record names, for the edition and setup size given, and tells
// the player what became of it. Does nothing when there is no record.
void DoUninstall(bool isDemo, bool minimumSetup);

}  // namespace uninstall
