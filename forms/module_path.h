// Where this program's own file lies.
#pragma once

#include <string>

// The full path of the running setup.exe, whole however long it is; empty if the system
// cannot tell.
std::string OwnFilePath();

// The folder of the running setup.exe, with its trailing "\": on the CD, where the game's files
// are read from, whatever working directory the program was started with.
std::string OwnFolder();
