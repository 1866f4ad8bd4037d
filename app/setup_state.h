// The state the program's windows share for one run. The main window's own part of it
// (InstallDir, CDRoot, UninstallMode) lives in TInstallForm.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "forms/string_list.h"

// The edition of this build, fixed when the main window is first activated.
extern bool IsDemo;
// An installation was recorded when the main window was first activated.
extern bool IsInstalled;
// The player chose the minimum setup in the last confirmed destination dialog.
extern bool MinimumSetup;
// The installed game, from the record; set with IsInstalled, used once by the play item.
extern std::optional<std::string> PlayTarget;
// The manifest of the install or uninstall run under way; no list between runs.
extern std::unique_ptr<forms::TStringList> FileList;
