// Where the program's DLLs come from. setup.exe runs with administrator rights, at uninstall from
// the install directory, a folder that players can often write to: a DLL put beside it must
// never be loaded in place of the system's own.
//
// The program imports only DLLs that Windows always takes from its own folder (the "known DLLs")
// or that the manifest binds (the common controls); the build checks its import table. Anything
// else is loaded at its first use through LoadSystemLibrary, and so are shell32 and ole32, which
// the menu does not need to come up (shell_calls.h).
#pragma once

#include <windows.h>

namespace forms {

// Leaves only the system folder in the search for DLLs loaded by name from now on. The first
// thing WinMain does.
void RestrictDllSearch();

// Asks the system never to let this process follow a junction or other file-system redirection
// that a non-administrator made (the redirection-trust mitigation of Windows 10 22H2 and later).
// Older systems have no such request; there the install's own checks of every folder stand
// alone.
void RefuseUntrustedRedirections();

// The DLL `name` from the system folder, and from nowhere else; null when it cannot be loaded
// from there. It stays loaded for the rest of the run.
HMODULE LoadSystemLibrary(const char* name);

// A function of a loaded DLL as the type `Fn`; null when the DLL or the function is missing.
template <class Fn>
Fn ProcAddress(HMODULE module, const char* name) {
  if (!module) return nullptr;
  // By way of void(*)(), the type that converts to every function type without a warning.
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace forms
