// Where the planted stand-in DLL records each process that loaded it.
#pragma once

inline constexpr char kPlantedDllLog[] = "C:\\bsm-planted-dll.log";
