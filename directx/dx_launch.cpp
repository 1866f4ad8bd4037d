/*
 * Turns a drive line such as "d: [label]" into the installer's paths.
 */
#include "directx/dx_launch.h"

namespace bsm {

std::optional<DxLaunch> DxLaunchFor(const std::string& driveLine) {
  if (driveLine.empty()) return std::nullopt;
  DxLaunch launch;
  launch.cdRoot = driveLine.substr(0, 2) + "\\";
  const std::string drive = launch.cdRoot.substr(0, 2);
  const std::string folder = drive + ".\\directx\\";
  launch.commandLine = folder + "dxsetup.exe";
  // The command line needs the folder's closing backslash; the working directory goes without it.
  launch.workingDir = folder.substr(0, folder.size() - 1);
  return launch;
}

}  // namespace bsm
