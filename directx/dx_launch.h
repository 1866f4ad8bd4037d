// The DirectX installer's command line and working directory on the CD. Platform-free.
#pragma once

#include <optional>
#include <string>

namespace bsm {

struct DxLaunch {
  std::string cdRoot;       // "d:\"
  std::string commandLine;  // "d:.\directx\dxsetup.exe": relative to the drive's current directory
  std::string workingDir;   // "d:.\directx"
};

// What to start for the drive box's selected line ("d: [brassmoor]", "a:", ...): only its first
// two characters, the letter and the colon, are used. An empty line names no drive: nothing.
std::optional<DxLaunch> DxLaunchFor(const std::string& driveLine);

}  // namespace bsm
