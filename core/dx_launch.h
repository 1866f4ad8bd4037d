// The DirectX installer's command line and working directory on the CD. Platform-free.
#pragma once

#include <optional>
#include <string>

namespace bsm {

// The CD's root for the drive box's selected line ("d: [brassmoor]", "a:", ...): only its first
// two characters, the letter and the colon, count ("d:\"). An empty line names no drive.
std::optional<std::string> CdRootFor(const std::string& driveLine);

struct DxLaunch {
  std::string commandLine;  // "d:.\directx\dxsetup.exe": relative to the drive's current directory
  std::string workingDir;   // "d:.\directx"
};

// What to start from the CD whose root is `cdRoot`; its first two characters are used.
DxLaunch DxLaunchFor(const std::string& cdRoot);

}  // namespace bsm
