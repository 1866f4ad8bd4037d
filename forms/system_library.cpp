#include "forms/system_library.h"

#include <string>

namespace forms {

namespace {

std::string SystemDirectory() {
  const UINT size = GetSystemDirectoryA(nullptr, 0);
  if (size == 0) return {};
  std::string dir(size, '\0');
  const UINT length = GetSystemDirectoryA(dir.data(), size);
  dir.resize(length < size ? length : 0);
  return dir;
}

}  // namespace

void RestrictDllSearch() {
  // Windows 7 has the call only with its 2011 loader update: looked up, not imported.
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  const auto setDefault = ProcAddress<SetDefaultDllDirectoriesFn>(GetModuleHandleA("kernel32.dll"),
                                                                  "SetDefaultDllDirectories");
  if (setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
  // Without it, at least the current directory (a CD, a download folder) leaves the search.
  SetDllDirectoryA("");
}

void RefuseUntrustedRedirections() {
  // The policy's number and layout as the system defines them (winnt.h offers them only to
  // builds for Windows 8 and later, and this one runs on 7): looked up at run time.
  constexpr int kRedirectionTrustPolicy = 16;
  constexpr DWORD kEnforceRedirectionTrust = 0x1;
  using SetPolicyFn = BOOL(WINAPI*)(int, PVOID, SIZE_T);
  const auto setPolicy =
      ProcAddress<SetPolicyFn>(GetModuleHandleA("kernel32.dll"), "SetProcessMitigationPolicy");
  if (!setPolicy) return;
  DWORD flags = kEnforceRedirectionTrust;
  // Refused where the system does not know the policy: nothing more to do there.
  setPolicy(kRedirectionTrustPolicy, &flags, sizeof flags);
}

HMODULE LoadSystemLibrary(const char* name) {
  HMODULE module = LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module || GetLastError() != ERROR_INVALID_PARAMETER) return module;
  // A loader that does not know the flag (Windows 7 without its 2011 update): the file by its
  // full path, and what it needs in turn from its own folder first.
  const std::string system = SystemDirectory();
  if (system.empty()) return nullptr;
  return LoadLibraryExA((system + "\\" + name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace forms
