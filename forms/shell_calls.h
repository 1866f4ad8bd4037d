// The shell and COM calls the program makes, for the install, the group, play and a few
// actions only: shell32 and ole32 (and what they pull in) are loaded at the first such call,
// from the system folder, instead of before the menu is first painted. Each call fails as its
// own function fails when its DLL cannot be loaded, so callers keep their one error path.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>

namespace forms::shell {

// ShellExecuteA; SE_ERR_DLLNOTFOUND without shell32.
HINSTANCE Execute(HWND owner, const char* verb, const char* file, const char* parameters,
                  const char* directory, int show);
// SHGetKnownFolderPath; *path is null and the result a failure without shell32.
HRESULT GetKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE token, PWSTR* path);
// The same folder as text in the program's code page; empty when the shell knows none.
std::string KnownFolder(REFKNOWNFOLDERID id, DWORD flags = 0);
// SHChangeNotify; nothing without shell32.
void ChangeNotify(LONG event, UINT flags, const void* item1, const void* item2);

}  // namespace forms::shell

namespace forms::com {

// CoInitialize; a failure without ole32.
HRESULT Initialize();
// CoUninitialize; only ever called after Initialize succeeded.
void Uninitialize();
// CoCreateInstance; *object is null and the result a failure without ole32.
HRESULT CreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// CoTaskMemFree; null is allowed, as for the call itself.
void TaskMemFree(void* memory);

}  // namespace forms::com
