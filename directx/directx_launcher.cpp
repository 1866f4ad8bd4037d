// The second menu item's work: start the DirectX installer from the CD.
#include "directx/directx_launcher.h"

#include <windows.h>

#include <vector>

#include "core/dx_launch.h"
#include "forms/scoped.h"

#if defined(_WIN32) && !defined(_WIN64)
// The 32-bit program hands the system a STARTUPINFOA of exactly this size.
static_assert(sizeof(STARTUPINFOA) == 68, "STARTUPINFOA is 68 bytes in a 32-bit program");
#endif

namespace directx {

void LaunchDirectXSetup(const std::string& cdRoot) {
  const bsm::DxLaunch launch = bsm::DxLaunchFor(cdRoot);

  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  si.dwX = si.dwY = si.dwXSize = si.dwYSize = CW_USEDEFAULT;
  si.dwXCountChars = si.dwYCountChars = CW_USEDEFAULT;
  si.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESIZE | STARTF_USEPOSITION | STARTF_USECOUNTCHARS;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi = {};
  std::vector<char> commandLine(launch.commandLine.begin(), launch.commandLine.end());
  commandLine.push_back('\0');
  // No disc, no installer: the menu simply stays as it is. The installer gets none of this
  // program's handles.
  if (CreateProcessA(launch.application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                     nullptr, launch.workingDir.c_str(), &si, &pi)) {
    // The installer lives on its own; nothing of it is kept.
    const forms::ScopedHandle process(pi.hProcess);
    const forms::ScopedHandle thread(pi.hThread);
  }
}

}  // namespace directx
