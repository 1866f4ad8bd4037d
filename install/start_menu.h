// Where the player's Start-menu programs folder is.
#pragma once

#include <string>

// The "Programs" value of the user's Shell Folders key; when that key or value is missing or
// empty, the folder the shell itself reports, so that the group never lands at the root of
// whatever drive the program was started from.
std::string ProgramsFolder();
