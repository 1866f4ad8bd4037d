/*
 * Fills in a shortcut in memory and then writes it to disk. One COM object does both jobs:
 * IShellLinkA takes the properties and IPersistFile saves them, so the setters must run before
 * Save. The ComPtrs release both interfaces on every return path.
 */
#include "install/shell_link.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <wrl/client.h>

#include "forms/shell_calls.h"

#include <vector>

void CreateShellLink(const std::string& target, const std::string& linkFile,
                     const std::string& description, const std::string& arguments,
                     const std::string& workingDir) {
  Microsoft::WRL::ComPtr<IShellLinkA> link;
  if (FAILED(forms::com::CreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IShellLinkA,
                                        reinterpret_cast<void**>(link.ReleaseAndGetAddressOf())))) {
    return;
  }
  Microsoft::WRL::ComPtr<IPersistFile> file;
  if (FAILED(link.As(&file))) return;
  // A property that cannot be set still leaves a usable shortcut; Save decides.
  link->SetPath(target.c_str());
  link->SetWorkingDirectory(workingDir.c_str());
  link->SetDescription(description.c_str());
  link->SetArguments(arguments.c_str());
  // IPersistFile takes only wide paths. The length of -1 makes the count include the terminating
  // null: "a.lnk" gives 6, so widePath ends up terminated.
  const int wideLength = MultiByteToWideChar(CP_ACP, 0, linkFile.c_str(), -1, nullptr, 0);
  if (wideLength <= 0) return;
  std::vector<wchar_t> widePath(static_cast<size_t>(wideLength));
  MultiByteToWideChar(CP_ACP, 0, linkFile.c_str(), -1, widePath.data(), wideLength);
  file->Save(widePath.data(), TRUE);
}
