// The game's files that an install copies and an uninstall deletes, in copy order.
// Platform-free: no <windows.h> here.
#pragma once

#include <string>
#include <vector>

namespace bsm {

// The entries that other parts of the program name: the game, this program's own file, and the
// two documents the Start-menu group opens (the walk-through comes with the demo edition only).
inline constexpr char kGameExe[] = "bsmw.exe";
inline constexpr char kSetupExe[] = "setup.exe";
inline constexpr char kReadmeFile[] = "readme.txt";
inline constexpr char kWalkThroughFile[] = "walk.txt";

// Appends the entries that apply for the edition and setup size to `list`, in manifest order.
// It neither clears nor sorts the list. Entries are relative paths ("core.kvd", "ads\BILL1.PCX")
// used exactly as written, letter case included.
void AppendManifest(std::vector<std::string>& list, bool isDemo, bool minimumSetup);

// The manifest on its own: 97 (demo, full setup), 86 (demo, minimum), 107 (full, full)
// or 96 (full, minimum) entries.
std::vector<std::string> Manifest(bool isDemo, bool minimumSetup);

}  // namespace bsm
