// The DirectX installer's command line and working directory on the CD. Platform-free.
#pragma once

#include <optional>
#include <string>

namespace bsm {

// The CD's root for the drive box's selected line ("d: [brassmoor]", "a:", ...): only its first
// two characters, the letter and the colon, count ("d:\"). An empty line names no drive.
std::optional<std::string> CdRootFor(const std::string& driveLine);

// Named from the drive's root, never from the current folder that drive has in this process,
// which whoever opened the prompt chose.
struct DxLaunch {
  std::string application;  // "d:\directx\dxsetup.exe"
  std::string commandLine;  // "\"d:\directx\dxsetup.exe\"": the same path, quoted
  std::string workingDir;   // "d:\directx"
};

// What to start from the CD whose root is `cdRoot`; its first two characters are used.
DxLaunch DxLaunchFor(const std::string& cdRoot);

}  // namespace bsm
