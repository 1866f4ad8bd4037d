/*
 * Turns a drive line into a CD root, and a root into the installer's paths.
 */
#include "core/dx_launch.h"

namespace bsm {

std::optional<std::string> CdRootFor(const std::string& driveLine) {
  if (driveLine.empty()) return std::nullopt;
  return driveLine.substr(0, 2) + "\\";
}

DxLaunch DxLaunchFor(const std::string& cdRoot) {
  // The cut drops the root's own backslash, so "d:\" gives "d:\directx" with a single separator.
  const std::string folder = cdRoot.substr(0, 2) + "\\directx";
  const std::string application = folder + "\\dxsetup.exe";
  return {application, "\"" + application + "\"", folder};
}

}  // namespace bsm
